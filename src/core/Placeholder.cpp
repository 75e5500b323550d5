// The game library's first translation unit; the core modules grow beside it.
namespace game_core_placeholder {
int unused = 0;
}
