#pragma once
// The launch steps of the application that the reset of the game data runs
// again, kept apart from the application object so both can use them.

/// Appends "res/", the writable folder W, W + "res/" and W + "res/font/" to
/// the search paths and creates W + "res" and W + "res/font" (0777; failures
/// are ignored).
void setLaunchSearchPaths();

/// Whether a frame of width x height pixels gets the fixed-width design
/// resolution: r = height / width in single precision, 0.56 <= r <= 0.75
/// (r widened to double for the lower bound).
bool isFixedWidthFrame(float width, float height);

/// Sets the design resolution (1280 x 720) of the director's GL view: fixed
/// width inside the band, show-all outside. Nothing happens without a view.
void applyGameDesignResolution();

/// The language: the stored "currentLanguageType" minus 1 when it is set,
/// otherwise `deviceLanguageCode`, which is stored plus 1 at once. Hands it
/// to the game-wide state and returns it.
int chooseGameLanguage(int deviceLanguageCode);
