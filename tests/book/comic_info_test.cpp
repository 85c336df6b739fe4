/*
 * Hands small ComicInfo documents, held in strings, to the metadata parser and checks the status,
 * the reason and the fields that come back. One helper turns a string into the byte view the
 * parser takes, so no archive is involved. The cases run from a full document to damaged or
 * refused input and the exact size limits; the last test checks which entry names count as the
 * metadata file.
 */
#include "book/comic_info.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The bytes are borrowed from xml, which may be a temporary that dies at the end of the caller's
// statement, so the result must not point into them.
book::ComicInfoResult parse(const std::string &xml) {
    return book::parse_comic_info(
        {reinterpret_cast<const uint8_t *>(xml.data()), xml.size()});
}

TEST(ComicInfo, ReadsTheFieldsTheViewerUses) {
    const auto result = parse(R"(<?xml version="1.0" encoding="utf-8"?>
<ComicInfo xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <Title> The Long Night </Title>
  <Series>Gutter Tales</Series>
  <Number>12</Number>
  <Summary><Title>not this one</Title></Summary>
  <Manga>YesAndRightToLeft</Manga>
  <Pages>
    <Page Image="0" Type="FrontCover" ImageSize="1234"/>
    <Page Image="1"/>
    <Page Image="7" Type="Deleted"/>
    <Page Image="x" Type="Deleted"/>
  </Pages>
</ComicInfo>)");
    ASSERT_EQ(result.status, book::ComicInfoStatus::ok) << result.reason;
    // Blanks around the title are trimmed, and the Title nested in Summary does not replace the
    // one directly under the root.
    EXPECT_EQ(result.info.title, "The Long Night");
    EXPECT_EQ(result.info.series, "Gutter Tales");
    EXPECT_EQ(result.info.number, "12");
    EXPECT_TRUE(result.info.right_to_left);
    // Pages are reported by their Image value, not by position: the third Page gives 7. The one
    // with Image "x" is dropped without failing the document.
    EXPECT_EQ(result.info.front_cover_pages, std::vector<int>{0});
    EXPECT_EQ(result.info.deleted_pages, std::vector<int>{7});
}

TEST(ComicInfo, OnlyYesAndRightToLeftReadsRightToLeft) {
    const struct {
        const char *manga;
        bool right_to_left;
    } cases[] = {{"YesAndRightToLeft", true}, {" YesAndRightToLeft\n", true}, {"Yes", false},
                 {"No", false},               {"Unknown", false},             {"", false}};
    for (const auto &c : cases) {
        const auto result =
            parse(std::string("<ComicInfo><Manga>") + c.manga + "</Manga></ComicInfo>");
        ASSERT_EQ(result.status, book::ComicInfoStatus::ok) << c.manga;
        EXPECT_EQ(result.info.right_to_left, c.right_to_left) << c.manga;
    }
    EXPECT_FALSE(parse("<ComicInfo/>").info.right_to_left);
}

// Malformed text or another root element is damaged; a DOCTYPE that declares entities or names an
// external file is refused, even if the XML is well formed.
TEST(ComicInfo, BadDocumentsAreDamagedOrRefused) {
    const struct {
        const char *what;
        std::string xml;
        book::ComicInfoStatus status;
    } cases[] = {
        {"unclosed element", "<ComicInfo><Title>x</ComicInfo>", book::ComicInfoStatus::damaged},
        {"not XML", "PK\x03\x04 binary", book::ComicInfoStatus::damaged},
        {"empty", "", book::ComicInfoStatus::damaged},
        {"another root", "<Book><Title>x</Title></Book>", book::ComicInfoStatus::damaged},
        {"internal entities",
         "<!DOCTYPE ComicInfo [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
         "<ComicInfo><Title>&b;&b;&b;</Title></ComicInfo>",
         book::ComicInfoStatus::refused},
        {"external entity",
         "<!DOCTYPE ComicInfo [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<ComicInfo><Title>&x;</Title></ComicInfo>",
         book::ComicInfoStatus::refused},
        {"external subset", "<!DOCTYPE ComicInfo SYSTEM \"ComicInfo.dtd\"><ComicInfo/>",
         book::ComicInfoStatus::refused},
    };
    for (const auto &c : cases) {
        const auto result = parse(c.xml);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_FALSE(result.reason.empty()) << c.what;
        // No half-read title may come out: in the unclosed case the x stands before the error.
        EXPECT_TRUE(result.info.title.empty()) << c.what;
    }
}

TEST(ComicInfo, SizeIsBounded) {
    std::string body = "<ComicInfo><Title>";
    body.append(book::kMaxComicInfoText * 4, 'x');
    body += "</Title><Notes>";
    const std::string tail = "</Notes></ComicInfo>";
    // Fills the document up to exactly the limit. The subtraction is unsigned, so a title grown
    // past the limit would wrap to a huge count.
    body.append(book::kMaxComicInfoBytes - body.size() - tail.size(), 'n');
    body += tail;
    ASSERT_EQ(body.size(), book::kMaxComicInfoBytes);
    const auto at_limit = parse(body);
    ASSERT_EQ(at_limit.status, book::ComicInfoStatus::ok) << at_limit.reason;
    EXPECT_EQ(at_limit.info.title.size(), book::kMaxComicInfoText);

    // A blank after the root is still well-formed XML, so only the one extra byte can cause the
    // refusal.
    const auto over = parse(body + " ");
    EXPECT_EQ(over.status, book::ComicInfoStatus::refused);
}

TEST(ComicInfo, TheMetadataFileIsKnownByItsNameAtTheTop) {
    EXPECT_TRUE(book::is_comic_info_name("ComicInfo.xml"));
    EXPECT_TRUE(book::is_comic_info_name("comicinfo.XML"));
    EXPECT_FALSE(book::is_comic_info_name("extras/ComicInfo.xml"));
    EXPECT_FALSE(book::is_comic_info_name("ComicInfo.xml.jpg"));
}

} // namespace
