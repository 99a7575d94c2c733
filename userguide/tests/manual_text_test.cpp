/*
 * Checks that manual_text() joins a menu's pages in topic order, with an empty line after each,
 * using a small made-up menu and the real help menu.
 */
#include "userguide/manual_text.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

TEST(ManualText, PagesFollowEachOtherWithAnEmptyLineAfterEach) {
  const Menu menu{
      {"menu line"},
      {make_topic('A', {"A) one\nfirst\n", "A) two\n"}), make_topic('B', {"B)\n\n x\n"})}};
  EXPECT_EQ(manual_text(menu), "A) one\nfirst\n\nA) two\n\nB)\n\n x\n\n");
}

TEST(ManualText, HoldsEveryPageOfTheMenuInOrder) {
  const std::string text = manual_text(help_menu());
  std::size_t at = 0;
  for (const Topic& topic : help_menu().topics) {
    for (const Page& page : topic.pages) {
      at = text.find(page.front() + '\n', at);
      ASSERT_NE(at, std::string::npos) << page.front();
    }
  }
  // First and last occurrence coincide, so the final heading appears just once.
  EXPECT_EQ(text.rfind(" N ) continued\n"), text.find(" N ) continued\n"));
}

}  // namespace
}  // namespace cb
