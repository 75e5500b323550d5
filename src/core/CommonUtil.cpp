/*
 * Holds shared helpers for dates, files, tall-screen shifts, named colours, isometric maps and
 * plane geometry. Most stand alone; the exceptions meet in GameCommonInfo, where
 * checkFrameSizeHalfHeight() stores the shift that the nodeMove functions read and where the image
 * paths find the language code. The shift must therefore be stored before nodes are moved by it.
 */
#include "core/CommonUtil.h"

#include <cmath>
#include <cstdio>

#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/GameConstants.h"
#include "core/GameLaunch.h"
#include "eng/Director.h"
#include "eng/GLView.h"
#include "eng/Node.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "eng/tmx/TMXTiledMap.h"

std::string getNumberString(long long n) {
    return std::to_string(n);
}

// Counts the days of the completed years, then the completed months, then adds the day. For 1
// March 2024 the 2023 full years give 738395 + 505 + 5 - 20 = 738885, January and the leap
// February add 60, and the day makes 738946. Month and day are not range-checked.
int total_day(int year, int month, int day) {
    static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int y = year - 1;
    int days = 365 * y + y / 4 + y / 400 - y / 100;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    for (int m = 1; m < month && m <= 12; ++m) {
        days += kMonthDays[m - 1];
        if (m == 2 && leap) days += 1;
    }
    return days + day;
}

bool fileCopy(const std::string& source, const std::string& target) {
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) return false;
    std::vector<char> bytes;
    char buf[16384];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    // fread returns 0 both at the end and on an error, so the stream is asked before it is closed;
    // otherwise a partly read source would replace the target.
    const bool read = !std::ferror(in);
    std::fclose(in);
    return read && writeFileAtomically(target, bytes.data(), bytes.size());
}

void removeFileExtension(const std::string& name, std::string& out) {
    // The cut comes before the search, so a full stop past the first 255 characters is not seen.
    // Working on a copy also lets `out` be the same string as `name`.
    const std::string text = name.substr(0, 255);
    // The index runs from the last character down to 1: "a.tar.gz" gives "a.tar", and ".cfg" finds
    // nothing.
    for (std::size_t i = text.size(); i-- > 1;) {
        if (text[i] == '.') {
            out = text.substr(0, i);
            return;
        }
    }
}

// "map12" becomes "map" and returns 2; "123" becomes "1" and returns 0.
int getDirNameByFileName(std::string& name) {
    int i = static_cast<int>(name.size()) - 1;
    while (i > 0 && name[i] >= '0' && name[i] <= '9') {
        name.resize(i);
        --i;
    }
    return i;
}

eng::Scene* createSceneWithLayer(eng::Node* layer, int tag) {
    eng::Scene* scene = eng::Scene::create();
    if (!scene || !layer) return nullptr;
    layer->setTag(tag);
    scene->addChild(layer);
    return scene;
}

void allCleanupMemory() {
    // Sprites on screen keep their own references, so they survive this.
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::getInstance()->removeUnusedTextures();
    eng::Director::getInstance()->purgeCachedData();
    eng::TextureCache::getInstance()->removeAllTextures();
}

void checkFrameSizeHalfHeight() {
    eng::GLView* view = eng::Director::getInstance()->getOpenGLView();
    if (!view) return;
    const eng::Size frame = view->getFrameSize();
    if (!isFixedWidthFrame(frame.width, frame.height)) return;
    const float scaleY = view->getScaleY();
    if (!(scaleY > 0.f)) return;
    // The frame height beyond what the design shape needs at this width, halved and turned into
    // design units. A 1024 x 768 frame with a scale of 0.8 gives (768 - 576) x 0.5 / 0.8 = 120.
    const float half = (frame.height - frame.width / DESIGN_SIZE.width * DESIGN_SIZE.height) * 0.5f / scaleY;
    GameCommonInfo::getInstance()->setNodeMoveToHalfDiffHeight(half);
}

namespace {

// The move is relative, so calling a nodeMove function twice on one node shifts it twice.
void moveNodeY(eng::Node* node, float dy) {
    if (!node) return;
    eng::Vec2 p = node->getPosition();
    p.y += dy;
    node->setPosition(p);
}

float halfHeight() {
    return GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight();
}

}  // namespace

void nodeMoveToTopPos(eng::Node* node, bool twice) {
    moveNodeY(node, twice ? halfHeight() * 2.f : halfHeight());
}

void nodeMoveToCenterPos(eng::Node* node, bool move) {
    if (move) moveNodeY(node, halfHeight());
}

// The flag has the opposite sense to the one in nodeMoveToCenterPos: true leaves the node where it
// is.
void nodeMoveToBottomPos(eng::Node* node, bool keep) {
    if (!keep) moveNodeY(node, -halfHeight());
}

eng::Color3B getCommonColor3B(const std::string& name) {
    if (name == "color_red") return {255, 0, 0};
    if (name == "color_black") return {0, 0, 0};
    if (name == "color_white" || name == "color_gui_normal_text") return {255, 255, 255};
    if (name == "color_gui_red_text") return {255, 52, 52};
    if (name == "color_gui_green_text") return {0, 247, 87};
    if (name == "color_gold") return {240, 202, 115};
    return {255, 255, 255};
}

int getCommonColor(const std::string& name) {
    if (name == "color_red") return 0xFF0000;
    if (name == "color_black") return 0x000000;
    if (name == "color_white" || name == "color_gui_normal_text") return 0xFFFFFF;
    if (name == "color_gui_red_text") return 0xFF0000;
    if (name == "color_gui_green_text") return 0x00FF00;
    // Equal to the gold of getCommonColor3B: 0xF0, 0xCA and 0x73 are 240, 202 and 115.
    if (name == "color_gold") return 0xF0CA73;
    return 0xFFFFFF;
}

eng::Color3B getAttriColor(const std::string& name) {
    if (name == "attack_water") return {164, 241, 255};
    if (name == "attack_fire") return {255, 74, 87};
    if (name == "attack_earth") return {255, 225, 104};
    if (name == "attack_magic" || name == "attack_poison") return {211, 164, 255};
    return {255, 255, 255};
}

eng::Vec2 isoTileMapRotateTransform(const eng::Vec2& p) {
    return {0.70710677f * (p.x + p.y), 0.70710677f * (p.y - p.x)};
}

// Applied after the rotation, this gives (x + y, (y - x) / 2) in the original coordinates, so
// (100, 40) ends at (140, -30). Swapping the two steps gives another result.
eng::Vec2 isoTileMapScaleTransform(const eng::Vec2& p) {
    return {1.4142135f * p.x, 0.70710677f * p.y};
}

eng::Vec2 GetTileCoordinateWithNodeSpacePosition(const eng::Size& mapTiles, const eng::Size& tileSize,
                                                 float contentScale, const eng::Vec2& p) {
    const eng::Vec2 outside{-1.f, -1.f};
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(contentScale > 0.f)) return outside;
    const float tw = tileSize.width / contentScale;
    const float th = tileSize.height / contentScale;
    if (!(tw > 0.f) || !(th > 0.f)) return outside;
    const float w = mapTiles.width;
    const float h = mapTiles.height;
    // Row and column both grow downwards from the top corner of the diamond. With 10 x 10 tiles of
    // 64 x 32 and the point (352, 160), the column is 10 - 5 + 5.5 - 5 = 5.5 and the row 10 - 5 -
    // 5.5 + 5 = 4.5, which is tile (5, 4).
    const float colF = h - p.y / th + p.x / tw - w * 0.5f;
    const float rowF = h - p.y / th - p.x / tw + w * 0.5f;
    // The outside test floors: a point up to a tile beyond the left or top
    // edge has a quotient in (-1, 0), which truncation would turn into the
    // edge tile. Inside the map floor and truncation agree. Positions far
    // outside (or not numbers) never reach the int cast.
    if (!(colF >= 0.f && colF < w) || !(rowF >= 0.f && rowF < h)) return outside;
    const int col = static_cast<int>(std::floor(colF));
    const int row = static_cast<int>(std::floor(rowF));
    // Still needed for a map size that is not whole: with w = 10.5, a quotient of 10.2 passes the
    // test above but column 10 does not exist.
    if (col < 0 || col >= static_cast<int>(w) || row < 0 || row >= static_cast<int>(h)) return outside;
    return {static_cast<float>(col), static_cast<float>(row)};
}

eng::Vec2 GetTileCoordinateWithNodeSpacePosition(const eng::tmx::TMXTiledMap* map, const eng::Vec2& p) {
    if (!map) return {-1.f, -1.f};
    return GetTileCoordinateWithNodeSpacePosition(map->getMapSize(), map->getTileSize(), 1.f, p);
}

void getAngleTwoPoint(const eng::Vec2& a, const eng::Vec2& b, float& out) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float d =
        static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    if (!(d > 0.f)) return;
    float c = dx / d;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    if (c > 1.f) c = 1.f;
    if (c < -1.f) c = -1.f;
    const float deg = std::acos(c) * 57.29578f;
    // acos covers only 0 to 180, so the sign of dy picks the half: straight down has dy < 0 and
    // acos(0) = 90, giving 270.
    float angle = dy >= 0.f ? deg : 360.f - deg;
    // A direction just below the x axis rounds to 360; that is 0.
    if (angle >= 360.f) angle = 0.f;
    out = angle;
}

// Casts a ray from `p` towards positive x and flips the answer at each edge it crosses. In the
// square from (0, 0) to (4, 4), the point (2, 2) crosses only the side x = 4 and is inside.
bool posInPoly(const eng::Vec2& p, const std::vector<eng::Vec2>& v) {
    const std::size_t n = v.size();
    if (n < 3) return false;
    bool inside = false;
    for (std::size_t i = 0; i < n; ++i) {
        const eng::Vec2& a = v[i];
        const eng::Vec2& b = v[(i + 1) % n];
        // A horizontal edge would divide by zero below.
        if (a.y == b.y) continue;
        const float lo = std::min(a.y, b.y);
        const float hi = std::max(a.y, b.y);
        // The range takes in the lower end but not the upper, so a ray through a vertex shared by
        // a rising pair of edges counts it once.
        if (p.y < lo || p.y >= hi) continue;
        const float x = (p.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x;
        if (x > p.x) inside = !inside;
    }
    return inside;
}

// Codes other than "ko" and "jp" fall back to the English folder, and nothing checks that the
// image exists.
std::string getLocalImgFname(const std::string& name) {
    const std::string& code = GameCommonInfo::getInstance()->getLanguageType();
    if (code == "ko") return "res/korean/" + name;
    if (code == "jp") return "res/japanese/" + name;
    return "res/english/" + name;
}
