#pragma once
// The small key and value records that items, heroes and buffs share.

#include <cstdint>
#include <string>

/// An option or attribute name with a float amount ("m_opt" / "m_val" in a save).
struct ST_KEY_VALUE_INFO {
    std::string key;
    float value = 0.0f;
};

/// A text key with an integer value (upgrade levels, unlock notices, material lists).
struct ST_KEY_INT_VALUE_INFO {
    std::string key;
    int32_t value = 0;
};

/// One rune set in an equipment socket.
struct SOCKET_RUN_INFO {
    std::string runeId;  // "s_rid"
    std::string option;  // "s_opt"
    float value = 0.0f;  // "s_val"
};
