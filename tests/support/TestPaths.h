// Where tests, benchmarks and fuzz harnesses find the source tree and the build tree. The folders are
// found at run time from the running program, which the build puts in the build tree; so no compile flag
// holds an absolute path, and a clone in another folder reuses the compiler cache.
//
// The build passes this header to every such program's files (-include). Each name below is a
// std::string, and a string literal written right after one is appended to it:
// RIMO_SOURCE_DIR "/examples/sample/" is the sample game's folder.
#pragma once

#include <string>

namespace rimo_test {

// The build tree: the folder that holds the running program.
const std::string& binaryDir();
// The source tree, found from the build tree by the relative path the build recorded.
const std::string& sourceDir();

} // namespace rimo_test

#define RIMO_SOURCE_DIR ::rimo_test::sourceDir() + ""
#define RIMO_TEST_FIXTURES ::rimo_test::sourceDir() + "/tests/fixtures"
#define RIMO_BINARY_DIR ::rimo_test::binaryDir() + ""
// Sounds, images and movies that the build makes for the tests.
#define RIMO_TEST_MEDIA ::rimo_test::binaryDir() + "/test-media"
