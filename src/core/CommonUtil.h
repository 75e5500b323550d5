#pragma once
// Small free functions shared across the game: numbers, days and files, the
// named interface colours, the isometric map transforms and plane geometry,
// and the language-specific image folders. None keeps state of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "eng/Math.h"

namespace eng {
class Node;
class Scene;
namespace tmx {
class TMXTiledMap;
}
}  // namespace eng

// ---- numbers, days and files ----

/// The decimal text of an integer.
std::string getNumberString(long long n);

/// Day number of a Gregorian date; 1 January of year 1 is day 1.
int total_day(int year, int month, int day);

/// The last second of the year 9999 (UTC), the end of the times a stored
/// time may hold.
constexpr std::int64_t kStoredTimeMax = 253402300799;

/// Whether a time read from a save (seconds since the epoch) is one the game
/// can have written: 1970 to the end of 9999, so its date and day number are
/// computed without overflow.
inline bool isStoredTime(std::int64_t seconds) {
    return seconds >= 0 && seconds <= kStoredTimeMax;
}

/// Copies `source` to `target` byte for byte. The bytes go to a temporary
/// file beside the target that is renamed over it only once the copy is
/// complete, so a failed copy never leaves a broken target. Returns false
/// (and leaves the target untouched) when either file cannot be opened or
/// the copy fails.
bool fileCopy(const std::string& source, const std::string& target);

/// Sets `out` to `name` (at most 255 characters of it) without its last
/// extension; leaves `out` as it was when there is none. A name whose only
/// full stop is its first character has no extension.
void removeFileExtension(const std::string& name, std::string& out);

/// Strips trailing decimal digits from `name` (never its first character)
/// and returns the index of its last remaining character (-1 when empty).
int getDirNameByFileName(std::string& name);

/// A new scene holding `layer` with `tag` (the logo, loading and play
/// scenes are found by their layer's tag); null, and nothing kept, when
/// either is null.
eng::Scene* createSceneWithLayer(eng::Node* layer, int tag);

/// Frees cached graphics before a new play scene is built: the sprite-frame
/// cache, the texture cache and the director's cached data.
void allCleanupMemory();

// ---- tall screens ----

/// Stores the tall-screen half height of the GL view in the game-wide state:
/// (frame height - frame width / 1280 x 720) x 0.5 / the view's vertical
/// scale, only when 0.56 <= height / width <= 0.75 (otherwise nothing is
/// stored). Nothing happens without a GL view.
void checkFrameSizeHalfHeight();
/// Moves a node up by the half height (twice it when `twice` is set).
void nodeMoveToTopPos(eng::Node* node, bool twice);
/// Moves a node up by the half height when `move` is set.
void nodeMoveToCenterPos(eng::Node* node, bool move);
/// Moves a node down by the half height unless `keep` is set.
void nodeMoveToBottomPos(eng::Node* node, bool keep);

// ---- colours ----

/// A named interface colour; unknown names are white.
eng::Color3B getCommonColor3B(const std::string& name);
/// The same names as one 0xRRGGBB integer. The two interface text colours
/// ("color_gui_red_text", "color_gui_green_text") have a brighter pure form
/// here than in getCommonColor3B; both forms are used as they are.
int getCommonColor(const std::string& name);
/// The text colour of an attack element attribute ("attack_fire", ...).
eng::Color3B getAttriColor(const std::string& name);

// ---- isometric maps and geometry ----

/// First step from tile-map object coordinates to the isometric layout: a
/// rotation by -45 degrees.
eng::Vec2 isoTileMapRotateTransform(const eng::Vec2& p);
/// Second step: the isometric squash.
eng::Vec2 isoTileMapScaleTransform(const eng::Vec2& p);

/// The tile (column, row) under a position in a tile map's node space, from
/// the map's size in tiles, its tile size in pixels and the content scale
/// factor; (-1, -1) outside the map or for a degenerate tile size. The
/// column and row quotients are floored, so a point less than a tile beyond
/// an edge is outside rather than on the edge tile.
eng::Vec2 GetTileCoordinateWithNodeSpacePosition(const eng::Size& mapTiles, const eng::Size& tileSize,
                                                 float contentScale, const eng::Vec2& p);

/// The same for a tile map (its tile size is already in points); (-1, -1)
/// without a map.
eng::Vec2 GetTileCoordinateWithNodeSpacePosition(const eng::tmx::TMXTiledMap* map, const eng::Vec2& p);

/// The direction from `b` to `a` in degrees counter-clockwise from the
/// positive x axis, 0 <= angle < 360, written to `out`; two equal points
/// leave `out` unchanged.
void getAngleTwoPoint(const eng::Vec2& a, const eng::Vec2& b, float& out);

/// Whether `p` lies inside the polygon (even-odd rule); never for fewer than
/// three vertices.
bool posInPoly(const eng::Vec2& p, const std::vector<eng::Vec2>& vertices);

// ---- localisation ----

/// The path of a language-specific image: "res/korean/", "res/japanese/" or
/// "res/english/" followed by `name`, by the game-wide language code.
std::string getLocalImgFname(const std::string& name);

/// Shows the gold count in the label "num" of the child "gold_box" of
/// `panel`, and the gem count in the label "num" of its child "gem_box".
void ShowVcPanelGoldNumGemNumInfo(eng::Node* panel);
