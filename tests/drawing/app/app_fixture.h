/*
 * Creates a temporary folder before each test body, lets the test write and read back files there
 * by bare name, and removes it with its contents afterwards.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// A fresh program folder for each test (TARVO_HOME points at it).
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tarvo-app-XXXXXX";
    // mkdtemp replaces the X's in the array itself; the trailing slash lets Put and Get simply
    // append a name.
    dir_ = std::string(mkdtemp(tmpl)) + "/";
    setenv("TARVO_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TARVO_HOME");
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  void Put(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + name, std::ios::binary) << text;
  }
  std::string Get(const std::string& name) {
    std::ifstream in(dir_ + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
};
