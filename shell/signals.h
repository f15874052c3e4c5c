// SIGTERM, SIGINT and SIGHUP end the program as the Exit command does: the
// listener stops answering at once, then the main window is closed, which
// stores its position and ends the message loop.
#pragma once

class Transport;

// Starts the thread that waits for the signals (blocked in every thread
// since the program started, termination_signals.h) and, for each one,
// begins the exit and posts WM_CLOSE to the main window
// (MainWindowHandle). Start it once the message queue exists, before the
// main window is made: a user may end the program while the main window's
// creation waits for the name prompt. The exit stops transport's answers.
void StartSignalWatcher(Transport& transport);

// Whether a signal came while there was no main window to post to yet; the
// request is taken, so start-up closes the new main window once.
bool TakeEarlyCloseRequest();

// Whether one of the signals has come in this run.
bool SignalEndsTheRun();

// Ends that thread and waits for it.
void StopSignalWatcher();
