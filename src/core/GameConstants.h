#pragma once
// Constants every game module shares: the design resolution and the ad
// placement names the ad glue passes to the plug-ins.

#include "eng/Math.h"

/// The design resolution in points (width x height).
inline constexpr eng::Size DESIGN_SIZE{1280.f, 720.f};

// AdMob banners.
inline constexpr const char* ADMOB_SHOP_BOTTOM_BANNER = "shopbottmbanner";
inline constexpr const char* ADMOB_PAUSE_BOTTOM_BANNER = "pausebottmbanner";

// AdColony rewarded-video zones, by placement kind (0 revive, 1 arena, 2
// daily gift, 3 everything else).
inline constexpr const char* ADC_RESURRECT = "ADC_Resurrect";
inline constexpr const char* ADC_ARENA = "ADC_Arena";
inline constexpr const char* ADC_DAILY_GIFT = "ADC_Daily_Gift";
inline constexpr const char* ADC_ETC = "ADC_Etc";
inline constexpr const char* ADC_PLACEMENTS[4] = {ADC_RESURRECT, ADC_ARENA, ADC_DAILY_GIFT, ADC_ETC};

// Appnext rewarded-video placements, by the same kinds.
inline constexpr const char* ANT_RESURRECT = "ANT_Resurrect";
inline constexpr const char* ANT_ARENA = "ANT_Arena";
inline constexpr const char* ANT_DAILY_GIFT = "ANT_Daily_Gift";
inline constexpr const char* ANT_ETC = "ANT_Etc";
inline constexpr const char* ANT_PLACEMENTS[4] = {ANT_RESURRECT, ANT_ARENA, ANT_DAILY_GIFT, ANT_ETC};
