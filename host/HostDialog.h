#pragma once
// What the host shows of the dialogue: every line shown, with the speaker's
// name and the text in the run's language, and every reward a popup grants;
// and --talk, which moves an open dialogue on by itself.

/// Prints lines and rewards from now on, each with the frame set last.
void installHostDialogPrinters();
void removeHostDialogPrinters();
void setHostDialogFrame(int frame);

/// --talk N: before every Nth frame, one tap through the engine's dispatch
/// on what the open dialogue waits for: its popup's button (the reward's OK,
/// the video offer's close, a result's OK), else its text box or monologue.
/// With no dialogue open, a quest's accept popup gets its Accept, else a
/// shown interaction button that offers a quest is tapped.
void tapHostDialog(int frame, int every);
