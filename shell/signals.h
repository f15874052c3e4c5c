// SIGTERM and SIGINT end the program as the Exit command does: they close
// the main window, which stores its position and ends the message loop.
#pragma once

// Blocks both signals in the calling thread and in every thread it starts
// afterwards. Call first thing in main, before any thread exists.
void BlockTerminationSignals();

// Starts the thread that waits for the signals and posts WM_CLOSE to the
// main window (MainWindowHandle) for each one. Start it once the message
// queue exists, before the main window is made: a user may end the program
// while the main window's creation waits for the name prompt.
void StartSignalWatcher();

// Whether a signal came while there was no main window to post to yet; the
// request is taken, so start-up closes the new main window once.
bool TakeEarlyCloseRequest();

// Ends that thread and waits for it.
void StopSignalWatcher();
