// The school computer: its drives, the terminal program and the programs.
#pragma once

#include "core/scene.h"

namespace vorskala {

// The shell: each directory is a scene, its prompt the scene's question.
Scene driveC(Game& game);          // C:\, the way in from the computer class
Scene driveA(Game& game);          // the floppy drive; needs a disk
Scene noDisk(Game& game);
Scene termDirectory(Game& game);   // c:\term, listed below what is on screen
Scene fprotDirectory(Game& game);  // c:\f-prot
Scene shellHelp(Game& game);
Scene nhlProgram(Game& game);
Scene computerBroken(Game& game);  // C: once the virus has run

// The terminal program and the dial log behind its hot key.
Scene terminalProgram(Game& game);
Scene terminalScreen(Game& game);  // one pass; the passes repeat until "x"
Scene dialLog(Game& game);         // the Alt+D handler

// The bulletin board.
Scene bbsDial(Game& game);
Scene bbsMainBoard(Game& game);
Scene bbsHelp(Game& game);
Scene bbsDoors(Game& game);
Scene bbsFiles(Game& game);
Scene bbsDownload(Game& game);
Scene bbsNoDisk(Game& game);

// The programs.
Scene virusRun(Game& game);
Scene grannyRecord(Game& game);
// Plays one note a key until a key that is not a piano key; then returns to
// the prompt that started it.
void pianoProgram(Game& game);

}  // namespace vorskala
