// The main of the program's unit-test programs: every test, of a fixture or not, starts from a
// fresh session and leaves none behind. The listener runs before a fixture is made and after
// it is gone, so a fixture's own TestSession (on a backend of its own) and recorders stand on
// top of this one.
#include <gtest/gtest.h>

#include "clubbook/testing/test_session.h"

namespace {

class FreshSessionForEachTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& /*test*/) override {
    cb::test::session_start_fresh();
  }
  void OnTestEnd(const ::testing::TestInfo& /*test*/) override { cb::test::session_end(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSessionForEachTest);
  return RUN_ALL_TESTS();
}
