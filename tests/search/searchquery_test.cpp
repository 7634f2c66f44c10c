// What a query finds in a small folder: prefixes, case, diacritics, phrases,
// every field, and characters that would be query syntax if passed on.
#include <gtest/gtest.h>

#include "search/matchquery.h"
#include "search_fixture.h"

namespace krx::test {
namespace {

using search::SearchIndex;

// Runs queries against an index of the three fixture meetings and compares ids, matched fields,
// snippets and counts. The index is synced before each test that uses it, and hits are expected
// newest first: kNew, kMid, kOld. Search does the main work, while CountMatches and FetchSnippets
// supply what a search left for later. The last test needs no index and checks only the expression
// text built from a query.
class SearchQueryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(index.Sync(folder.dir.path())); }
    SearchFolder folder;
    // Must follow folder, whose path it is built from.
    SearchIndex index{folder.IndexPath()};
};

TEST_F(SearchQueryTest, FindsWhatEachQueryNamesNewestFirst) {
    struct Case {
        const char* query;
        std::vector<std::string> ids;
    };
    const std::vector<std::string> none;
    // Every word must match within one meeting, so "budget garden" finds none although each word
    // occurs somewhere. The last word of a phrase is a word start too: "cafe bud" matches "Café
    // budget".
    const Case cases[] = {
        // Word starts, any case, diacritics either way.
        {"bud", {kNew, kMid, kOld}},
        {"BUDGET", {kNew, kMid}},
        {"budget garden", none},
        {"udget", none},
        {"cafe", {kMid}},
        {"CAF\xC3\x89", {kMid}},
        {"zurich", {kMid}},
        {"renee dub", {kMid}},
        // Phrases: next to each other, in that order.
        {"\"budget review\"", {kMid}},
        {"\"review budget\"", none},
        {"\"cafe bud\" fig", {kMid}},
        // Every field and item text.
        {"fin-2024", {kMid}},
        {"room 4", {kNew}},
        {"quarterly", {kMid}},
        {"kowalski", {kMid}},
        {"costs", {kMid}},
        {"board", {kMid}},
        {"figures", {kMid}},
        // Query syntax elsewhere is text here, or nothing.
        {"near", {kNew}},
        {"AND", {kNew}},
        {"OR not", {kNew}},
        {"x-ray", {kNew}},
        {"xray", none},
        {"q3*totals", {kMid}},
        {"totals*", {kMid}},
        {"budget:", {kNew, kMid}},
        {"title:garden", none},
        {"^caret", {kNew}},
        {"-budget", {kNew, kMid}},
        {"(draft", {kNew}},
        {"\"budget", {kNew, kMid}},
        {"plan\" \"", {kNew}},
        {"*", none},
        {"- : ^ ( )", none},
        {"", none},
        {"   ", none},
        {"nothing-here", none},
    };
    for (const Case& c : cases) {
        const search::SearchResults r = index.Search(c.query, 500);
        // Tells a query that broke from one that found nothing, as both may have no hits.
        EXPECT_FALSE(r.failed) << c.query;
        EXPECT_EQ(Ids(r), c.ids) << c.query;
        EXPECT_EQ(r.total, c.ids.size()) << c.query;
    }
}

TEST_F(SearchQueryTest, SaysWhereTheWordsMatchedAndMarksThem) {
    // The last argument is how many hits get snippets. The two words may match in different
    // fields, here title and agenda.
    const search::SearchResults r = index.Search("bud quarterly", 500, 1);
    ASSERT_EQ(Ids(r), std::vector<std::string>{kMid});
    const search::Hit& hit = r.hits[0];
    EXPECT_EQ(hit.fields, (1u << search::Title) | (1u << search::Agenda));
    EXPECT_EQ(hit.title, "Caf\xC3\xA9 budget review");
    EXPECT_EQ(hit.venue, "Z\xC3\xBCrich office");
    // The whole word is marked although only "bud" was typed. The literal is split because the b
    // would be read as part of the hex escape.
    EXPECT_EQ(hit.snippets[search::Title], "Caf\xC3\xA9 \x02" "budget\x03 review");
    EXPECT_NE(hit.snippets[search::Agenda].find("\x02Quarterly\x03 forecast"), std::string::npos);
    EXPECT_TRUE(hit.snippets[search::Notes].empty());

    // With no snippets asked for, the matched field is still reported.
    const search::SearchResults garden = index.Search("budgie", 500, 0);
    ASSERT_EQ(garden.hits.size(), 1u);
    EXPECT_EQ(garden.hits[0].fields, 1u << search::Attendees);
    EXPECT_TRUE(garden.hits[0].snippets[search::Attendees].empty());
}

TEST_F(SearchQueryTest, ListsOnlyTheFirstOnesButCountsAll) {
    const search::SearchResults r = index.Search("bud", 2);
    EXPECT_EQ(r.total, 3u);
    EXPECT_TRUE(r.counted);
    EXPECT_EQ(Ids(r), (std::vector<std::string>{kNew, kMid}));

    // Counted later: the list alone first, then the count of all.
    const search::SearchResults first = index.Search("bud", 2, 0, SearchIndex::Count::Later);
    EXPECT_EQ(Ids(first), (std::vector<std::string>{kNew, kMid}));
    // The list stopped at its limit of 2, so the total is left open.
    EXPECT_FALSE(first.counted);
    EXPECT_EQ(index.CountMatches("bud"), 3u);
    const search::SearchResults all = index.Search("bud", 3, 0, SearchIndex::Count::Later);
    // With all three matches listed, the total is known without a separate count.
    EXPECT_TRUE(all.counted);
    EXPECT_EQ(all.total, 3u);
    EXPECT_EQ(index.CountMatches("\"budget garden\""), 0u);
}

TEST_F(SearchQueryTest, FetchesTheSnippetsOfABlockOfHitsLater) {
    search::SearchResults r = index.Search("bud", 500, 1);
    ASSERT_EQ(Ids(r), (std::vector<std::string>{kNew, kMid, kOld}));
    EXPECT_TRUE(r.hits[0].hasSnippets);
    EXPECT_FALSE(r.hits[1].hasSnippets);
    // Fills hits 1 and 2 in place, from a pointer to the first and a count.
    ASSERT_TRUE(index.FetchSnippets("bud", &r.hits[1], 2));
    EXPECT_EQ(r.hits[1].snippets[search::Title], "Caf\xC3\xA9 \x02" "budget\x03 review");
    EXPECT_EQ(r.hits[2].snippets[search::Attendees], "\x02" "Budgie\x03 Fan");
    EXPECT_TRUE(r.hits[1].hasSnippets && r.hits[2].hasSnippets);
}

// Quoting makes OR a plain word, and the star after each closing quote makes it a word start. In
// the second query the quote after z is never closed, so w becomes a phrase of its own. Empty
// phrases and blanks leave an empty expression.
TEST(MatchExpressionTest, QuotesEveryWordAndKeepsPhrases) {
    EXPECT_EQ(search::MatchExpression("a OR b"), "\"a\"* AND \"OR\"* AND \"b\"*");
    EXPECT_EQ(search::MatchExpression(" \"x  y\" z\" w"), "\"x  y\"* AND \"z\"* AND \"w\"*");
    EXPECT_EQ(search::MatchExpression("\"\" \t"), "");
}

}  // namespace
}  // namespace krx::test
