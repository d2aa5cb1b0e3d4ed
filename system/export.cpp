// Anchors the shared library; its contents are the static system libraries.
