// A library without the entry point.
extern "C" __attribute__((visibility("default"))) int NotTheEntry() {
  return 0;
}
