/*
 * Checks the sorted list of marks that the readers match text against. FindOrAdd serves two
 * purposes, chosen by its second argument: true inserts a member, false only looks for one that
 * the text begins with. The last test compares the lists that a pipeline document sets up with
 * their full contents.
 */
#include "summarizer/reading/str_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "summarizer/reading/read_file.h"
#include "tests/summarizer/pipeline/pipeline_fixture.h"

namespace quillet {
namespace {

std::vector<std::string> Members(const CStrList& list) {
  std::vector<std::string> members;
  for (const CHtmlTag* node = list.Head(); node != nullptr; node = node->next) {
    members.emplace_back(node->Text());
  }
  return members;
}

TEST(StrList, KeepsMembersSortedAndOnce) {
  CStrList list;
  CHtmlTag* first = list.FindOrAdd("\xA1\xB1", true);
  list.FindOrAdd(")", true);
  list.FindOrAdd("\xA1\xA2", true);
  EXPECT_EQ(list.FindOrAdd("\xA1\xB1", true), first);
  // The order is by unsigned byte: ")" is 0x29 and comes before 0xA1, which would be negative, and
  // so first, as a signed char.
  EXPECT_EQ(Members(list), (std::vector<std::string>{")", "\xA1\xA2", "\xA1\xB1"}));
  // An empty or null member is refused, not stored.
  EXPECT_EQ(list.FindOrAdd("", true), nullptr);
  EXPECT_EQ(list.FindOrAdd(nullptr, true), nullptr);
}

TEST(StrList, FindsTheMemberATextBeginsWith) {
  CStrList list;
  const CHtmlTag* full_stop = list.FindOrAdd("\xA1\xA3", true);  // 。
  list.FindOrAdd("\xA3\xBB", true);                              // ；
  // The text may run on behind the mark, but the whole mark must be there, so a lone first byte
  // finds nothing.
  EXPECT_EQ(list.FindOrAdd("\xA1\xA3" "abc", false), full_stop);
  EXPECT_EQ(list.FindOrAdd("\xA3\xAC" "abc", false), nullptr);  // ，
  EXPECT_EQ(list.FindOrAdd("\xA1", false), nullptr);            // half a mark
  // Still two members: the failed searches have added nothing.
  EXPECT_EQ(Members(list).size(), 2u);
}

TEST(StrList, PipelineSetsHoldTheirMarks) {
  fixture::PipelineDoc fixture;
  CReadFile& doc = fixture.doc();
  // The whole list is compared, so a mark added to or removed from the document's sets must be
  // changed here too.
  EXPECT_EQ(Members(doc.SentenceEnders()),
            (std::vector<std::string>{"\xA1\xA3", "\xA1\xAD", "\xA3\xA1", "\xA3\xBB", "\xA3\xBF"}));
  EXPECT_EQ(Members(doc.ClosingMarks()),
            (std::vector<std::string>{")", ",", ".", ">", "]", "}", "\xA1\xA2", "\xA1\xAD", "\xA1\xB1",
                                      "\xA1\xBF", "\xA3\xA9", "\xA3\xAC"}));
}

}  // namespace
}  // namespace quillet
