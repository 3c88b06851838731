// The default mode's abstract: prose, not code, while code still counts for
// the keywords; and a sentence that repeats a chosen one is left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillet/summarizer.h"
#include "tests/summarizer/pipeline/pipeline_fixture.h"

namespace quillet {
namespace {

class DefaultAbstract : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::CopyGoldenData(drive_);
    const api::Status status = api::Model::Load(drive_.DataFolder(), &model_);
    ASSERT_TRUE(status.ok()) << status.ToString();
  }

  api::Summary Summarize(const std::string& page, bool design) {
    api::Summarizer summarizer(model_);
    api::Summary summary;
    const api::Status status = summarizer.Summarize(page, api::DocumentType::kHtml, {.design = design}, &summary);
    EXPECT_TRUE(status.ok()) << status.ToString();
    return summary;
  }

  static bool HasKeyword(const api::Summary& summary, const std::string& word) {
    for (const api::Keyword& k : summary.keywords) {
      if (k.text == word && k.weight > 0) return true;
    }
    return false;
  }

  static bool AbstractHolds(const api::Summary& summary, const std::string& text) {
    for (const api::AbstractSentence& s : summary.abstract) {
      if (s.text.find(text) != std::string::npos) return true;
    }
    return false;
  }

  testing::TempDrive drive_;
  std::shared_ptr<const api::Model> model_;
};

// A manual page whose command lines are dense in its keywords: the design's
// abstract takes them, the default mode's takes prose only, and the words of
// the commands still rank as keywords in both.
TEST_F(DefaultAbstract, TakesProseNotCode) {
  const std::string page =
      "<html><head><title>Loop devices</title></head><body>"
      "<p>A loop device lets the system read an image file as if it were a disk.</p>"
      "<pre># losetup -f --show disk.img\n# mount /dev/loop0 /mnt/disk\n</pre>"
      "<p>Each partition of the image then appears as a device of its own.</p>"
      "<pre># losetup -d /dev/loop0\n# mount -o ro /dev/loop0p1 /mnt/disk\n</pre>"
      "<p>Run <code>losetup -a</code> to list them, or type <kbd>mount | grep loop</kbd> "
      "and read the <samp>/dev/loop0 on /mnt/disk</samp> lines.</p>"
      "<p>$ losetup --detach-all &amp;&amp; mount -a</p>"
      "<p>Detach the device when the work is done, so that the image file is free again.</p>"
      "</body></html>";
  const api::Summary design = Summarize(page, true);
  const api::Summary summary = Summarize(page, false);

  EXPECT_TRUE(AbstractHolds(design, "losetup")) << "the page no longer tempts the design's abstract";
  ASSERT_FALSE(summary.abstract.empty());
  for (const api::AbstractSentence& s : summary.abstract) {
    EXPECT_EQ(s.text.find("/dev/"), std::string::npos) << s.text;
    EXPECT_EQ(s.text.find("# "), std::string::npos) << s.text;
    EXPECT_EQ(s.text.find("$ "), std::string::npos) << s.text;
  }
  EXPECT_TRUE(AbstractHolds(summary, "A loop device lets the system read an image file"));
  for (const char* word : {"losetup", "mount"}) {
    EXPECT_TRUE(HasKeyword(design, word)) << word;
    EXPECT_TRUE(HasKeyword(summary, word)) << word;
  }
}

// Code sentences stand in when a page holds nothing else, so the default
// mode's abstract is still not empty.
TEST_F(DefaultAbstract, CodeStandsInWhenThereIsNoProse) {
  const std::string page =
      "<html><head><title>Commands</title></head><body>"
      "<pre># losetup -f --show disk.img\n# mount /dev/loop0 /mnt/disk\n# umount /mnt/disk\n</pre>"
      "</body></html>";
  const api::Summary summary = Summarize(page, false);
  ASSERT_EQ(summary.abstract.size(), 1u);
  EXPECT_NE(summary.abstract[0].text.find("losetup"), std::string::npos);
}

// Two sentences that say nearly the same thing, both near the top and full
// of the document's keywords: the default mode keeps the first only.
TEST_F(DefaultAbstract, LeavesOutARepeatedSentence) {
  const std::string page =
      "<html><head><title>Harbour bridge</title></head><body>"
      "<p>The new harbour bridge in Dunmore opened to traffic on Monday after four years of building work.</p>"
      "<p>The new harbour bridge in Dunmore was opened to traffic on Monday after four years of building.</p>"
      "<p>The bridge carries two traffic lanes, a bus lane and a wide path for people on foot and on bicycles.</p>"
      "<p>Engineers tested the harbour bridge with forty loaded lorries before it opened to traffic.</p>"
      "<p>Ferry services across the harbour will stop at the end of the month.</p>"
      "<p>The old ferry pier will become a small park with a cafe and a playground.</p>"
      "<p>Shop owners in Dunmore hope the bridge will bring more visitors from the other side.</p>"
      "<p>The council will count the traffic on the bridge for a year before it decides on tolls.</p>"
      "</body></html>";
  const api::Summary summary = Summarize(page, false);
  ASSERT_FALSE(summary.abstract.empty());
  int copies = 0;
  for (const api::AbstractSentence& s : summary.abstract) {
    if (s.text.find("The new harbour bridge in Dunmore") == 0) ++copies;
  }
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(summary.abstract[0].index, 1u);  // the first sentence after the title
}

// Headings name a subject without saying anything: the page's heading (its
// title again) and a short unpunctuated subheading are not abstract
// sentences while there is prose; a heading alone still gives an abstract.
TEST_F(DefaultAbstract, LeavesOutHeadings) {
  const std::string page =
      "<html><head><title>Harbour bridge opens</title></head><body>"
      "<h1>Harbour bridge opens</h1>"
      "<p>The new harbour bridge in Dunmore opened to traffic on Monday after four years of building work.</p>"
      "<h2>What drivers say</h2>"
      "<p>Drivers who crossed the bridge on the first morning said the trip to town took ten minutes.</p>"
      "<p>Ferry services across the harbour will stop at the end of the month.</p>"
      "</body></html>";
  const api::Summary summary = Summarize(page, false);
  ASSERT_FALSE(summary.abstract.empty());
  EXPECT_FALSE(AbstractHolds(summary, "Harbour bridge opens"));
  EXPECT_FALSE(AbstractHolds(summary, "What drivers say"));
  EXPECT_TRUE(AbstractHolds(summary, "The new harbour bridge in Dunmore opened"));

  const api::Summary heading_only =
      Summarize("<html><body><h1>Harbour bridge opens</h1></body></html>", false);
  EXPECT_FALSE(heading_only.abstract.empty());
}

}  // namespace
}  // namespace quillet
