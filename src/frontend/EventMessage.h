#pragma once
// The event message of the maker's server: the request address, the checks
// an answer passes before anything of it is kept, the stored copy (local
// data file 4) and the costume and banner lists read from it.
//
// The server is outside the game, so its answer is untrusted input, and so
// is the stored file (another program may have written it). Both go through
// the same readers: only a JSON object is kept, each member is type-checked
// and a wrong one is skipped on its own, texts are bounded, names that
// become file paths keep to letters, digits, '_' and '-', and banner pages
// are plain http(s) addresses. The caps below bound everything the rest of
// the game sees.

#include <cjson/cJSON.h>

#include <cstddef>
#include <string>
#include <vector>

#include "core/GameCommonInfo.h"

/// The largest answer body taken; a larger one is dropped whole.
inline constexpr std::size_t kEventMessageMaxBytes = 1024 * 1024;
/// Event entries kept, in document order.
inline constexpr int kEventMessageMaxEvents = 32;
/// Elements kept from one named array (shop offers or costumes).
inline constexpr int kEventMessageMaxElements = 64;
/// Costumes kept from one message.
inline constexpr int kEventMessageMaxCostumes = 64;
/// Banner pages kept.
inline constexpr int kEventMessageMaxBanners = 10;
/// Bytes of an id, name, code or other text member.
inline constexpr std::size_t kEventMessageMaxText = 128;
/// Bytes of the request address and of a banner page address with its query.
inline constexpr std::size_t kEventRequestMaxAddress = 511;
inline constexpr std::size_t kBannerPageMaxAddress = 1023;

/// The path and the version the request sends.
inline constexpr const char* kEventMessagePath = "/pelkar/msg/qzevent.php";
inline constexpr int kEventMessageVersion = 5;

/// The scheme and host of the event server: the build's GAME_EVENT_ENDPOINT
/// (empty by default) until the host sets another. An empty endpoint gives
/// an address that is no web address, which the HTTP client answers with a
/// failure like any unreachable server.
const std::string& getEventEndpoint();
void setEventEndpoint(const std::string& endpoint);

/// "ko" and "jp" stay, any other language code asks in "en".
std::string eventMessageLanguage(const std::string& languageCode);

/// endpoint + path + "?pl=and&cc=<cc>&v=5"; "" when it would be longer than
/// kEventRequestMaxAddress (such a request is not sent).
std::string makeEventRequestUrl(const std::string& endpoint, const std::string& cc);

/// The banner's address with "pl" and "cc" added to its query: after a
/// "?" when it has none, else joined with "&", always before any "#"
/// fragment. "" when the result would be longer than kBannerPageMaxAddress
/// (the page is skipped, never cut).
std::string makeBannerPageUrl(const std::string& banner, const std::string& pl, const std::string& cc);

/// Slot and image names: 1..128 bytes of letters, digits, '_' and '-'.
bool isSafeEventAssetName(const std::string& name);
/// Banner pages: an http(s) address without spaces or control characters
/// whose page address can be built.
bool isSafeBannerAddress(const std::string& address);

/// The checked copy of an answer body: a new JSON object (the caller
/// deletes it) holding only members that pass the checks, or null when the
/// body is larger than kEventMessageMaxBytes or is not one JSON object.
/// Kept: "events" (entries with a known "type"), the arrays that "SHOP" and
/// "COSTUME" entries name, and "banner".
cJSON* makeCheckedEventMessage(const char* body, std::size_t length);

/// What the game takes from a message document at once.
struct EventMessageContent {
    std::vector<EVENT_COSTUME_INFO> costumes;
    std::vector<std::string> banners;
};

/// Reads the costumes and banner pages of `doc` (checked or not) within the
/// caps; a null or malformed document gives nothing.
EventMessageContent readEventMessageContent(const cJSON* doc);

/// The answer handler's work on a body: the banner list is emptied; a body
/// that passes the checks is stored as the event-message file and its
/// costumes (appended) and banner pages go into the game-wide state.
/// Returns whether a message was stored.
bool takeEventMessageAnswer(const char* body, std::size_t length);

/// Appends the costumes of the stored event-message file to the game-wide
/// list; a missing, unreadable or malformed file adds nothing.
void loadEventCostumeInfoList();
