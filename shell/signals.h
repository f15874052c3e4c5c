// SIGTERM and SIGINT end the program as the Exit command does: they close
// the main window, which stores its position and ends the message loop.
#pragma once

#include "platform/types.h"

// Blocks both signals in the calling thread and in every thread it starts
// afterwards. Call first thing in main, before any thread exists.
void BlockTerminationSignals();

// Starts the thread that waits for the signals and posts WM_CLOSE to
// window for each one.
void StartSignalWatcher(HWND window);

// Ends that thread and waits for it.
void StopSignalWatcher();
