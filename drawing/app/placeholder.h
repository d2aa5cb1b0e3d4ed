// The drawing application shell.
