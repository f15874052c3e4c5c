// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: what assistive technology (a screen reader,
// through Qt's accessibility bridge) is told about the program's windows.
//
// Every dialog is exposed with the role of its template (the main frame, a
// dialog, a notebook page) and its controls in the order of the window's
// children, which is its tab order; each control is named as a sighted user
// reads it (accessible_names.h) and described by its help, and the arrival
// of a window or of a list's new line is reported.
#pragma once

#include <QString>

#include "platform/win/dialog_template.h"

class QAbstractItemView;

// Installs the layer's accessible interfaces. Called once the QApplication
// exists, before the first window is made.
void InstallAccessibility();

// Names the controls of a dialog just made from its template, and has its
// first showing reported as the arrival of a window.
void DescribeDialog(const DialogTemplate& dialogTemplate, HWND dialog);

// A static text or group box took a new text: the controls it names take
// it as their name.
void FollowLabelText(HWND label);

// The description assistive technology reads for a window or control.
void DescribeWindow(HWND hwnd, const QString& description);

// Reports row of view as a new child of the list.
void AnnounceNewRow(QAbstractItemView* view, int row);
