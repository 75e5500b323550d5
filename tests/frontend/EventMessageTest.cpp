/*
 * Tests the event message from request address to costume list. makeCheckedEventMessage turns a
 * raw answer into a filtered cJSON document, or null, which the caller must delete;
 * readEventMessageContent then takes the costumes and banner pages out of it. The reader applies
 * limits of its own, because a document can also come from a stored file that skipped the first
 * step. loadEventCostumeInfoList takes that second route and adds to the list shared through
 * GameCommonInfo.
 */
#include <gtest/gtest.h>

#include "FrontendFixture.h"

#include <cjson/cJSON.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/GameCommonInfo.h"
#include "core/LocalDataFiles.h"
#include "frontend/EventMessage.h"
#include "support/GameDataScope.h"

namespace {

std::string fixture(const std::string& name) {
    return frontendtest::eventFixture(name);
}

// The document may be null for a rejected body; the reader then gives empty content and
// cJSON_Delete does nothing. Callers use the content after the document is gone, so it must not
// point into it.
EventMessageContent contentOf(const std::string& body) {
    cJSON* doc = makeCheckedEventMessage(body.data(), body.size());
    EventMessageContent c = readEventMessageContent(doc);
    cJSON_Delete(doc);
    return c;
}

TEST(EventMessageAddressTest, RequestAddressAndLanguage) {
    EXPECT_EQ(eventMessageLanguage("ko"), "ko");
    EXPECT_EQ(eventMessageLanguage("jp"), "jp");
    EXPECT_EQ(eventMessageLanguage("en"), "en");
    // "-1" is no language code and falls back to English.
    EXPECT_EQ(eventMessageLanguage("-1"), "en");
    EXPECT_EQ(makeEventRequestUrl("https://ev.example", "ko"),
              "https://ev.example/pelkar/msg/qzevent.php?pl=and&cc=ko&v=5");
    // An empty endpoint needs no special case: the address is no web address.
    EXPECT_EQ(makeEventRequestUrl("", "en"), "/pelkar/msg/qzevent.php?pl=and&cc=en&v=5");
    const std::string base = makeEventRequestUrl("", "en");
    // The filler takes the place of the endpoint, so filler plus base is exactly the longest
    // address allowed. One more character must give an empty result.
    const std::string fits(kEventRequestMaxAddress - base.size(), 'h');
    EXPECT_EQ(makeEventRequestUrl(fits, "en").size(), kEventRequestMaxAddress);
    EXPECT_EQ(makeEventRequestUrl(fits + "h", "en"), "");  // over 511: not sent
}

TEST(EventMessageAddressTest, PageAddressJoinsTheQueryBeforeTheFragment) {
    struct Case {
        const char* banner;
        const char* page;
    };
    // The joining character depends on what precedes the fragment: '?' when there is no query, '&'
    // after a query, and nothing when the address already ends in '?' or '&'. In "p?a=1#f?g" the
    // second '?' belongs to the fragment, so the parameters go in before '#'.
    for (const Case& c : {
             Case{"https://e.x/p.html", "https://e.x/p.html?pl=an&cc=ko"},
             Case{"https://e.x/p.html?from=title", "https://e.x/p.html?from=title&pl=an&cc=ko"},
             Case{"https://e.x/p.html#top", "https://e.x/p.html?pl=an&cc=ko#top"},
             Case{"https://e.x/p?a=1#f?g", "https://e.x/p?a=1&pl=an&cc=ko#f?g"},
             Case{"https://e.x/p?", "https://e.x/p?pl=an&cc=ko"},
             Case{"https://e.x/p?a=1&", "https://e.x/p?a=1&pl=an&cc=ko"},
         }) {
        EXPECT_EQ(makeBannerPageUrl(c.banner, "an", "ko"), c.page) << c.banner;
    }
    const std::string head = "https://e.x/";
    // The head and the added query are 12 characters each, which leaves the cap minus 24 for the
    // path. The first address below fits exactly and the second is one over.
    const std::size_t room = kBannerPageMaxAddress - std::string("?pl=an&cc=ko").size() - head.size();
    EXPECT_EQ(makeBannerPageUrl(head + std::string(room, 'p'), "an", "ko").size(), kBannerPageMaxAddress);
    EXPECT_EQ(makeBannerPageUrl(head + std::string(room + 1, 'p'), "an", "ko"), "");  // skipped, not cut
}

TEST(EventMessageCheckTest, TheGoodMessageGivesFourCostumesInOrderAndItsBanners) {
    const EventMessageContent c = contentOf(fixture("good.json"));
    // The loop below indexes four elements, so a shorter list has to stop the test here.
    ASSERT_EQ(c.costumes.size(), 4u);
    // The targets run 1, 1, 2, 0, which shows that the list is not sorted by target.
    const EVENT_COSTUME_INFO expected[4] = {{1, "head", "npc_hat_winter"},
                                            {1, "body", "npc_coat_winter"},
                                            {2, "head", "mob_hat_winter"},
                                            {0, "weapon", "mob_candy_cane"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.costumes[i].target, expected[i].target) << i;
        EXPECT_EQ(c.costumes[i].slot, expected[i].slot) << i;
        EXPECT_EQ(c.costumes[i].image, expected[i].image) << i;
    }
    // Both http and https pages are accepted, and their own queries and fragments stay as they
    // are; language parameters are not added at this stage.
    EXPECT_EQ(c.banners, (std::vector<std::string>{"https://events.example/pages/winter.html",
                                                   "https://events.example/pages/gift.html?from=title",
                                                   "http://events.example/pages/notice.html#top"}));
}

TEST(EventMessageCheckTest, TheCheckedCopyKeepsShopAndGiftEntriesWithTheirTypes) {
    const std::string body = fixture("good.json");
    cJSON* doc = makeCheckedEventMessage(body.data(), body.size());
    ASSERT_NE(doc, nullptr);
    const cJSON* events = cJSON_GetObjectItem(doc, "events");
    ASSERT_EQ(cJSON_GetArraySize(events), 4);
    const cJSON* gift = cJSON_GetArrayItem(events, 2);
    EXPECT_STREQ(cJSON_GetObjectItem(gift, "code")->valuestring, "gift_gem_2026");
    // Numbers must still be numbers in the copy, since valueint and valuedouble are read directly.
    // The price is compared as a double because 4.99 would lose its fraction as an integer.
    EXPECT_EQ(cJSON_GetObjectItem(gift, "num")->valueint, 30);
    EXPECT_STREQ(cJSON_GetObjectItem(gift, "array")->valuestring, "ADDATA");
    // If "winter_shop" is missing, cJSON passes the null through both calls and the assertion
    // below reports it.
    const cJSON* offer = cJSON_GetArrayItem(cJSON_GetObjectItem(doc, "winter_shop"), 0);
    ASSERT_NE(offer, nullptr);
    EXPECT_STREQ(cJSON_GetObjectItem(offer, "view_tier")->valuestring, "gem_item_1");
    EXPECT_DOUBLE_EQ(cJSON_GetObjectItem(offer, "price_en")->valuedouble, 4.99);
    EXPECT_EQ(cJSON_GetObjectItem(offer, "sort")->valueint, 1);
    // Costume arrays keep only their good elements.
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(doc, "winter_npc")), 2);
    cJSON_Delete(doc);
}

TEST(EventMessageCheckTest, HostileAnswersStayWithinBounds) {
    struct Case {
        const char* file;
        bool kept;  // a document is stored at all
        std::size_t costumes;
        std::vector<std::string> banners;
    };
    // The first three bodies yield no document: not JSON, an array as root, and text after the
    // JSON. The others are stored, but only their usable entries count, so wrong_types.json is
    // kept and still gives nothing.
    const std::vector<Case> cases = {
        {"not_json.txt", false, 0, {}},
        {"array_root.json", false, 0, {}},
        {"trailing_text.json", false, 0, {}},
        {"wrong_types.json", true, 0, {}},
        {"wrong_members.json", true, 1, {"https://events.example/ok"}},
        {"odd_banners.json", true, 0, {"HTTPS://events.example/upper", "https://events.example/ok?x=1#frag"}},
        {"unsafe_names.json", true, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string body = fixture(c.file);
        // An empty body is rejected too, so an unreadable fixture would let the first three rows
        // pass without testing anything.
        ASSERT_FALSE(body.empty());
        cJSON* doc = makeCheckedEventMessage(body.data(), body.size());
        EXPECT_EQ(doc != nullptr, c.kept);
        const EventMessageContent content = readEventMessageContent(doc);
        cJSON_Delete(doc);
        EXPECT_EQ(content.costumes.size(), c.costumes);
        EXPECT_EQ(content.banners, c.banners);
        // Whatever the row, each name that got through has to pass the asset name check.
        for (const auto& costume : content.costumes) {
            EXPECT_TRUE(isSafeEventAssetName(costume.slot));
            EXPECT_TRUE(isSafeEventAssetName(costume.image));
        }
    }
    const EventMessageContent unsafe = contentOf(fixture("unsafe_names.json"));
    ASSERT_EQ(unsafe.costumes.size(), 1u);
    // Letters, digits, '-' and '_' are accepted in an image name.
    EXPECT_EQ(unsafe.costumes[0].image, "hat-winter_01");
}

TEST(EventMessageCheckTest, CountsAndSizesPastTheirCapsAreCut) {
    const std::string body = fixture("too_many.json");
    cJSON* doc = makeCheckedEventMessage(body.data(), body.size());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(doc, "events")), kEventMessageMaxEvents);
    const EventMessageContent c = readEventMessageContent(doc);
    // The list is full to its cap although an entry was skipped, so a skipped entry takes up no
    // place.
    EXPECT_EQ(c.costumes.size(), static_cast<std::size_t>(kEventMessageMaxCostumes));
    EXPECT_EQ(c.costumes.front().slot, "s0");  // the over-long image was skipped
    ASSERT_EQ(c.banners.size(), static_cast<std::size_t>(kEventMessageMaxBanners));
    EXPECT_EQ(c.banners.front(), "https://events.example/p0");  // the over-long page was skipped
    cJSON_Delete(doc);
    // The raw document read as it stands (a stored file someone else wrote)
    // meets the same caps.
    cJSON* raw = cJSON_Parse(body.c_str());
    const EventMessageContent r = readEventMessageContent(raw);
    cJSON_Delete(raw);
    EXPECT_EQ(r.costumes.size(), static_cast<std::size_t>(kEventMessageMaxCostumes));
    EXPECT_EQ(r.banners.size(), static_cast<std::size_t>(kEventMessageMaxBanners));

    // The padding alone is as long as the cap, so the surrounding JSON pushes the body over it.
    // The text is a well-formed object, which leaves its size as the reason for the null.
    std::string big = "{\"banner\": [], \"pad\": \"" + std::string(kEventMessageMaxBytes, 'x') + "\"}";
    EXPECT_EQ(makeCheckedEventMessage(big.data(), big.size()), nullptr);  // over the size cap
    EXPECT_EQ(makeCheckedEventMessage("", 0), nullptr);
}

TEST(EventMessageFileTest, TheStoredFileIsReadWithTheSameDistrust) {
    testsupport::GameDataScope data;
    GameCommonInfo* common = GameCommonInfo::getInstance();
    // One entry is already in the list, so appending (1 + 1 = 2) can be told from replacing.
    common->eventCostumeList = {{1, "keep", "kept"}};
    // A stored file that did not come through the checks.
    cJSON* doc = cJSON_Parse(fixture("unsafe_names.json").c_str());
    // Writing the parsed fixture directly bypasses makeCheckedEventMessage, so the bad names
    // really are in the file that gets loaded.
    ASSERT_TRUE(writeJsonLocalDataFile(LOCAL_DATA_EVENT_MESSAGE, doc));
    cJSON_Delete(doc);
    loadEventCostumeInfoList();
    ASSERT_EQ(common->eventCostumeList.size(), 2u);  // appended to what the list held
    EXPECT_EQ(common->eventCostumeList[0].slot, "keep");
    EXPECT_EQ(common->eventCostumeList[1].image, "hat-winter_01");
}

}  // namespace
