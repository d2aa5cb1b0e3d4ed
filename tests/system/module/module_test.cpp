#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

// The module is loaded as the host loads modules; libSystem.so comes with it as its dependency.
TEST(SystemModule, LoadsAndUsesTheLibrary) {
  void* module = dlopen(LQ_TEST_MODULE, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);  // kept mapped: the leak checker reads its stacks at exit
  ASSERT_NE(module, nullptr) << dlerror();
  using Run = int (*)(char*, int);
  auto strings = reinterpret_cast<Run>(dlsym(module, "LqTestModuleStrings"));
  auto list = reinterpret_cast<Run>(dlsym(module, "LqTestModuleList"));
  ASSERT_NE(strings, nullptr) << dlerror();
  ASSERT_NE(list, nullptr) << dlerror();
  char out[64] = {};
  EXPECT_EQ(strings(out, sizeof out), -1);  // R2 sorts before R10
  EXPECT_EQ(std::string(out), "R10|module|0x00ff|!");
  EXPECT_EQ(list(out, sizeof out), 0);  // the list destroyed the module's elements
  EXPECT_EQ(std::string(out), "C0 C2 C3 3");
  dlclose(module);
}

// The interface is reachable by name; the library's internals are not.
TEST(SystemModule, ExportsTheInterfaceOnly) {
  void* library = dlopen(LQ_SYSTEM_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  ASSERT_NE(library, nullptr) << dlerror();
  EXPECT_NE(dlsym(library, "_Z10StrsprintfPcPKcz"), nullptr);    // Strsprintf
  EXPECT_NE(dlsym(library, "_Z9StrAssignPKcsPcs"), nullptr);     // StrAssign
  EXPECT_EQ(dlsym(library, "_Z11StrsnprintfPcmPKcz"), nullptr);  // the bounded internal print
  EXPECT_EQ(dlsym(library, "_Z8SeamsGetv"), nullptr);            // the host's seams
  dlclose(library);
}
