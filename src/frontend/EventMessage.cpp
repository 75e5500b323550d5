/*
 * Builds the event request address and reduces an answer to a checked JSON copy, which is stored
 * and read into the game-wide costume and banner lists. takeEventMessageAnswer runs the whole
 * path: makeCheckedEventMessage copies the accepted members into a new document, that document is
 * written to the local data file, and readEventMessageContent extracts the lists from it.
 * loadEventCostumeInfoList enters at the last step with the stored file. Checking and reading
 * share forEachEntry, namedArray, readCostume and readBanner, so a changed rule applies to both
 * the answer and the file.
 */
#include "frontend/EventMessage.h"

#include <strings.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "core/LocalDataFiles.h"
#include "plat/SystemBrowser.h"

#ifndef GAME_EVENT_ENDPOINT
#define GAME_EVENT_ENDPOINT ""
#endif

namespace {

// Initialised on the first call and handed out by reference, so a reference from getEventEndpoint
// also shows a value set later.
std::string& endpointSetting() {
    static std::string endpoint = GAME_EVENT_ENDPOINT;
    return endpoint;
}

// Compared with exact letter case. Only SHOP and COSTUME entries bring an array along; the gift
// types keep just their own entry.
const char* const kEventTypes[] = {"SHOP", "COSTUME", "GIFT_GEM", "GIFT_GOLD", "GIFT_ITEM"};

// Text members of a shop offer and of a gift entry, and their number members.
const char* const kShopTextMembers[] = {"view_tier", "id", "price_type", "icon"};
// These tables are the whole list of what survives the copy: a member not named here is missing
// from the stored file, so a new one must be added to the table of its type.
const char* const kShopNumberMembers[] = {"num",       "price_en",   "price_ja", "price_ko",
                                          "bonus_num", "event_type", "sort"};
// "type" and "array" must stay in this list, because readEventMessageContent finds the costumes
// through them in the checked document.
const char* const kEntryTextMembers[] = {"id", "type", "array", "code", "value"};
const char* const kEntryNumberMembers[] = {"num"};

// Text that is too long is refused, not cut. Bytes from 0x80 up pass, which lets UTF-8 through;
// the unsigned cast is needed for that, since 0xEA as a signed char is -22 and would fail the 0x20
// test.
bool isPlainText(const char* s, std::size_t maxBytes) {
    const std::size_t n = std::strlen(s);
    if (n > maxBytes) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

// The member `name` (any letter case) when it is a string of plain text
// within the text cap, else null.
const char* textMember(const cJSON* object, const char* name) {
    // The lookup gives null for a missing member and the type test turns that into false. The
    // returned text belongs to the JSON tree and ends with it.
    const cJSON* v = cJSON_GetObjectItem(object, name);
    if (!cJSON_IsString(v) || !v->valuestring) return nullptr;
    return isPlainText(v->valuestring, kEventMessageMaxText) ? v->valuestring : nullptr;
}

const cJSON* numberMember(const cJSON* object, const char* name) {
    const cJSON* v = cJSON_GetObjectItem(object, name);
    // A number such as 1e999 parses to infinity, which JSON cannot express, so it is treated as
    // absent.
    return cJSON_IsNumber(v) && std::isfinite(v->valuedouble) ? v : nullptr;
}

bool isKnownType(const char* type) {
    for (const char* t : kEventTypes)
        if (std::strcmp(type, t) == 0) return true;
    return false;
}

// A named array may not be one of the document's own members.
bool isElementArrayName(const char* name) {
    // Letter case is ignored because the cJSON lookup ignores it too: an array named "Events"
    // would otherwise find the event list itself.
    return name && *name && strcasecmp(name, "events") != 0 && strcasecmp(name, "banner") != 0;
}

bool readCostume(const cJSON* element, EVENT_COSTUME_INFO& out) {
    if (!cJSON_IsObject(element)) return false;
    const char* slot = textMember(element, "slot");
    const char* image = textMember(element, "image");
    // The null tests must come first, since the name check builds a std::string from the pointer.
    // Nothing is written to `out` until both names have passed.
    if (!slot || !image || !isSafeEventAssetName(slot) || !isSafeEventAssetName(image)) return false;
    const char* target = textMember(element, "target");
    // A missing or unknown target is not an error and stays 0.
    out.target = 0;
    if (target && std::strcmp(target, "NPC") == 0) out.target = 1;
    if (target && std::strcmp(target, "MONSTER") == 0) out.target = 2;
    out.slot = slot;
    out.image = image;
    return true;
}

bool readBanner(const cJSON* element, std::string& out) {
    if (!cJSON_IsObject(element)) return false;
    // Read directly instead of through textMember, whose cap of 128 bytes would refuse longer
    // addresses; isSafeBannerAddress applies the limit of 1023 and its own character test.
    const cJSON* v = cJSON_GetObjectItem(element, "id");
    if (!cJSON_IsString(v) || !v->valuestring) return false;
    std::string address = v->valuestring;
    if (!isSafeBannerAddress(address)) return false;
    out = std::move(address);
    return true;
}

// Visits the event entries of `doc` as the readers see them: objects with a
// known "type", at most kEventMessageMaxEvents of them.
template <class Visit>
void forEachEntry(const cJSON* doc, Visit visit) {
    const cJSON* events = cJSON_GetObjectItem(doc, "events");
    if (!cJSON_IsArray(events)) return;
    // Only accepted entries count, so malformed ones do not use up the cap: with 40 valid entries
    // the first 32 are visited, however many bad ones lie between them.
    int kept = 0;
    for (const cJSON* e = events->child; e && kept < kEventMessageMaxEvents; e = e->next) {
        if (!cJSON_IsObject(e)) continue;
        const char* type = textMember(e, "type");
        if (!type || !isKnownType(type)) continue;
        ++kept;
        visit(e, type);
    }
}

// The entry only holds a name; the array itself is a member of the top-level document. Null covers
// a missing or refused name as well as a member that is no array.
const cJSON* namedArray(const cJSON* doc, const cJSON* entry) {
    const char* name = textMember(entry, "array");
    if (!isElementArrayName(name)) return nullptr;
    const cJSON* array = cJSON_GetObjectItem(doc, name);
    return cJSON_IsArray(array) ? array : nullptr;
}

// Each member stands alone, so a bad one is left out and the rest are still copied. The copy uses
// the table's spelling: "Price_EN" in the answer becomes "price_en".
void copyMembers(const cJSON* from, cJSON* to, const char* const* texts, std::size_t textCount,
                 const char* const* numbers, std::size_t numberCount) {
    for (std::size_t i = 0; i < textCount; ++i)
        if (const char* t = textMember(from, texts[i])) cJSON_AddStringToObject(to, texts[i], t);
    for (std::size_t i = 0; i < numberCount; ++i)
        if (const cJSON* n = numberMember(from, numbers[i]))
            cJSON_AddNumberToObject(to, numbers[i], n->valuedouble);
}

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

const std::string& getEventEndpoint() {
    return endpointSetting();
}

void setEventEndpoint(const std::string& endpoint) {
    endpointSetting() = endpoint;
}

// The comparison is exact, so "KO" also ends up as "en".
std::string eventMessageLanguage(const std::string& languageCode) {
    return languageCode == "ko" || languageCode == "jp" ? languageCode : "en";
}

// `cc` is appended without escaping, so it must already fit a query, as the codes from
// eventMessageLanguage do.
std::string makeEventRequestUrl(const std::string& endpoint, const std::string& cc) {
    std::string url = endpoint;
    url += kEventMessagePath;
    url += "?pl=and&cc=";
    url += cc;
    url += "&v=" + std::to_string(kEventMessageVersion);
    return url.size() > kEventRequestMaxAddress ? std::string() : url;
}

// With "an" and "en", "page?x=1#top" becomes "page?x=1&pl=an&cc=en#top". The fragment is split off
// first, so a "?" behind the "#" does not count as a query.
std::string makeBannerPageUrl(const std::string& banner, const std::string& pl, const std::string& cc) {
    const std::size_t hash = banner.find('#');
    const std::string head = banner.substr(0, hash);
    std::string url = head;
    const std::size_t query = head.find('?');
    if (query == std::string::npos)
        url += '?';
    else if (head.back() != '?' && head.back() != '&')
        url += '&';
    url += "pl=" + pl + "&cc=" + cc;
    if (hash != std::string::npos) url += banner.substr(hash);
    return url.size() > kBannerPageMaxAddress ? std::string() : url;
}

// With neither '.' nor '/' allowed, a name cannot lead out of the directory it is put into.
bool isSafeEventAssetName(const std::string& name) {
    if (name.empty() || name.size() > kEventMessageMaxText) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool isSafeBannerAddress(const std::string& address) {
    if (address.size() > kBannerPageMaxAddress || !plat::isWebAddress(address)) return false;
    for (char c : address) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Refuses the space along with the control characters; bytes from 0x80 up pass.
        if (u <= 0x20 || u == 0x7f) return false;
    }
    // Every language code has two letters: the longest page address is the
    // one built here.
    return !makeBannerPageUrl(address, "an", "en").empty();
}

cJSON* makeCheckedEventMessage(const char* body, std::size_t length) {
    if (!body || length == 0 || length > kEventMessageMaxBytes) return nullptr;
    const char* end = nullptr;
    // The body need not end in a NUL, since the length bounds the parse. The last argument false
    // lets the parser stop after the first value, and `end` tells the loop below where the rest
    // begins.
    cJSON* root = cJSON_ParseWithLengthOpts(body, length, &end, false);
    if (!root) return nullptr;
    // One document and nothing after it but white space (a NUL ends the text).
    for (const char* p = end; p && p < body + length && *p; ++p) {
        if (!isWhiteSpace(*p)) {
            cJSON_Delete(root);
            return nullptr;
        }
    }
    // A bare array, string or number is valid JSON too, but has no members to look up.
    if (!cJSON_IsObject(root)) {
        cJSON_Delete(root);
        return nullptr;
    }

    // Built from nothing instead of pruning `root`, so a member that no step below copies cannot
    // slip through.
    cJSON* out = cJSON_CreateObject();
    cJSON* events = cJSON_AddArrayToObject(out, "events");
    std::set<std::string> copied;
    int costumes = 0;
    forEachEntry(root, [&](const cJSON* entry, const char* type) {
        cJSON* e = cJSON_CreateObject();
        copyMembers(entry, e, kEntryTextMembers, std::size(kEntryTextMembers), kEntryNumberMembers,
                    std::size(kEntryNumberMembers));
        // The entry is kept before its array is looked at, so it stays even when that array is
        // missing or refused.
        cJSON_AddItemToArray(events, e);

        const bool shop = std::strcmp(type, "SHOP") == 0;
        const bool costume = std::strcmp(type, "COSTUME") == 0;
        if (!shop && !costume) return;
        const cJSON* array = namedArray(root, entry);
        // An array named twice is copied once, under the first entry's rules.
        if (!array || !copied.insert(textMember(entry, "array")).second) return;
        cJSON* kept = cJSON_AddArrayToObject(out, textMember(entry, "array"));
        int n = 0;
        for (const cJSON* el = array->child; el && n < kEventMessageMaxElements; el = el->next) {
            if (costume) {
                EVENT_COSTUME_INFO info;
                // `costumes` counts across all arrays of the message while `n` counts within one.
                // A refused element skips ++n and takes no place.
                if (costumes >= kEventMessageMaxCostumes || !readCostume(el, info)) continue;
                cJSON* c = cJSON_CreateObject();
                // Kept as text, not as the number in `info`, because readCostume must be able to
                // read the copy again.
                if (const char* target = textMember(el, "target"))
                    cJSON_AddStringToObject(c, "target", target);
                cJSON_AddStringToObject(c, "slot", info.slot.c_str());
                cJSON_AddStringToObject(c, "image", info.image.c_str());
                cJSON_AddItemToArray(kept, c);
                ++costumes;
            } else {
                if (!cJSON_IsObject(el)) continue;
                cJSON* s = cJSON_CreateObject();
                copyMembers(el, s, kShopTextMembers, std::size(kShopTextMembers), kShopNumberMembers,
                            std::size(kShopNumberMembers));
                cJSON_AddItemToArray(kept, s);
            }
            ++n;
        }
    });

    // The list is left out when "banner" is no array, and is present but empty when no element
    // passes.
    const cJSON* banner = cJSON_GetObjectItem(root, "banner");
    if (cJSON_IsArray(banner)) {
        cJSON* kept = cJSON_AddArrayToObject(out, "banner");
        int n = 0;
        for (const cJSON* el = banner->child; el && n < kEventMessageMaxBanners; el = el->next) {
            std::string address;
            if (!readBanner(el, address)) continue;
            cJSON* b = cJSON_CreateObject();
            cJSON_AddStringToObject(b, "id", address.c_str());
            cJSON_AddItemToArray(kept, b);
            ++n;
        }
    }
    // cJSON duplicated each string it was given, so `out` holds nothing that points into `root`.
    cJSON_Delete(root);
    return out;
}

EventMessageContent readEventMessageContent(const cJSON* doc) {
    EventMessageContent content;
    if (!cJSON_IsObject(doc)) return content;
    forEachEntry(doc, [&](const cJSON* entry, const char* type) {
        if (std::strcmp(type, "COSTUME") != 0) return;
        const cJSON* array = namedArray(doc, entry);
        if (!array) return;
        int n = 0;
        for (const cJSON* el = array->child; el && n < kEventMessageMaxElements; el = el->next) {
            // Leaves only this visit; any later COSTUME entry with an array stops here as well,
            // because the list is still full.
            if (static_cast<int>(content.costumes.size()) >= kEventMessageMaxCostumes) return;
            EVENT_COSTUME_INFO info;
            if (!readCostume(el, info)) continue;
            content.costumes.push_back(std::move(info));
            ++n;
        }
    });
    const cJSON* banner = cJSON_GetObjectItem(doc, "banner");
    if (cJSON_IsArray(banner)) {
        for (const cJSON* el = banner->child;
             el && static_cast<int>(content.banners.size()) < kEventMessageMaxBanners; el = el->next) {
            std::string address;
            if (readBanner(el, address)) content.banners.push_back(std::move(address));
        }
    }
    return content;
}

void loadEventCostumeInfoList() {
    cJSON* doc = readJsonLocalDataFile(LOCAL_DATA_EVENT_MESSAGE);
    if (!doc) return;
    EventMessageContent content = readEventMessageContent(doc);
    // The content owns its strings, so the document can go before they are used.
    cJSON_Delete(doc);
    auto& list = GameCommonInfo::getInstance()->eventCostumeList;
    // Nothing is cleared first, so a second call would append the stored costumes again.
    for (auto& c : content.costumes) list.push_back(std::move(c));
}

bool takeEventMessageAnswer(const char* body, std::size_t length) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    // Emptied before the check, so an answer that fails leaves no banner pages from an earlier
    // one. The costume list is not emptied and only grows.
    common->bannerPageIds.clear();
    cJSON* doc = makeCheckedEventMessage(body, length);
    if (!doc) return false;
    // The costumes are read as the stored file gives them back: the checked
    // document is exactly what was stored.
    const bool stored = writeJsonLocalDataFile(LOCAL_DATA_EVENT_MESSAGE, doc);
    // When the write fails, neither list receives anything from the answer, so the game does not
    // show costumes that the file lacks.
    if (stored) {
        EventMessageContent content = readEventMessageContent(doc);
        for (auto& c : content.costumes) common->eventCostumeList.push_back(std::move(c));
        common->bannerPageIds = std::move(content.banners);
    }
    cJSON_Delete(doc);
    return stored;
}
