// Anchors the shared library; its contents are the objects of the system libraries.
