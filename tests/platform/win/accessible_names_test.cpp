// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a control's accessible name comes from, on small templates that
// place a label or a group box each way the rules tell apart.
#include "platform/win/accessible_names.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

// Builds small dialog templates in memory and asks AccessibleNameSourceFor where the name of one
// control comes from. Field and Static make the entries, SourceIn wraps them in a template and
// asks for the field, and a table holds the expected kind and label. The second test asks for each
// control of one fixed template instead, and for an index behind the last.
constexpr ULONG kTextStyle = WS_VISIBLE | SS_TEXT;
constexpr ULONG kGroupStyle = WS_VISIBLE | SS_GROUPBOX;
constexpr ULONG kFieldStyle = WS_VISIBLE | WS_TABSTOP;
constexpr ULONG kField = 100;  // The control whose name is asked for.

// The field's own text stays empty and its size is 60 by 10 throughout; a null given means the
// template names nothing, which leaves the name to the labels and boxes around it.
ControlTemplate Field(WindowClass windowClass, SHORT x, SHORT y, const char* given = nullptr) {
  return {kField, windowClass, "", kFieldStyle, x, y, 60, 10, nullptr, 0, 0, {}, given};
}

ControlTemplate Static(ULONG id, ULONG style, const char* text, SHORT x, SHORT y, SHORT cx,
                       SHORT cy) {
  return {id, WC_STATIC, text, style, x, y, cx, cy, nullptr};
}

// The template only points into the caller's vector, which therefore has to outlive the call. The
// field is looked up by its id because its place in the list differs from case to case, and that
// order is part of what is tested.
AccessibleNameSource SourceIn(const std::vector<ControlTemplate>& controls) {
  DialogTemplate dialogTemplate{
      1, "", 0, 200, 100, nullptr, controls.data(), static_cast<int>(controls.size())};
  for (int i = 0; i < dialogTemplate.controlCount; ++i) {
    if (controls[i].id == kField)
      return AccessibleNameSourceFor(dialogTemplate, i);
  }
  return {};
}

using Kind = AccessibleNameSource::Kind;

struct SourceCase {
  const char* what;
  std::vector<ControlTemplate> controls;
  Kind kind;
  ULONG labelId;  // For Labelled.
};

// The field stands at (60, 40) to (120, 50) unless a case says otherwise.
TEST(AccessibleNameSource, FieldsTakeTheLabelBesideOrAboveThemOrTheirGroupBox) {
  // Distances follow from the numbers, with y growing upwards. A label from x 20 to 58 leaves a
  // gap of 2 before the field and counts, one that ends at 30 leaves 30 and does not. The field's
  // top is at 50, so a label at y 50 touches it and one at y 60 is a whole row away. The box
  // "Part" begins at x 70, inside the field.
  const SourceCase cases[] = {
      {"label on the left, on the same row",
       {Static(1, kTextStyle, "Name", 20, 40, 38, 10), Field(WC_ENTRYFIELD, 60, 40)},
       Kind::Labelled,
       1},
      {"label on the left too far away",
       {Static(1, kTextStyle, "Name", 0, 40, 30, 10), Field(WC_ENTRYFIELD, 60, 40)},
       Kind::None,
       0},
      {"label right above, listed after the field",
       {Field(WC_MLE, 60, 40), Static(1, kTextStyle, "Note", 50, 50, 40, 10)},
       Kind::Labelled,
       1},
      {"label above with a gap a row wide",
       {Static(1, kTextStyle, "Note", 60, 60, 40, 10), Field(WC_MLE, 60, 40)},
       Kind::None,
       0},
      {"a label on the left before one above",
       {Static(1, kTextStyle, "Above", 60, 51, 40, 8),
        Static(2, kTextStyle, "Left", 30, 40, 29, 10), Field(WC_SPINBUTTON, 60, 40)},
       Kind::Labelled,
       2},
      {"a static text that starts empty shows content, it names nothing",
       {Static(1, kTextStyle, "", 20, 40, 38, 10), Field(WC_ENTRYFIELD, 60, 40)},
       Kind::None,
       0},
      {"the smallest group box around the field",
       {Static(1, kGroupStyle, "Outer", 0, 0, 200, 100),
        Static(2, kGroupStyle, "Inner", 50, 30, 80, 30), Field(WC_MLE, 60, 40)},
       Kind::Labelled,
       2},
      {"a group box that holds the field only in part",
       {Static(1, kGroupStyle, "Part", 70, 30, 80, 30), Field(WC_MLE, 60, 40)},
       Kind::None,
       0},
      {"a label wins over the group box around",
       {Static(1, kGroupStyle, "Box", 0, 0, 200, 100),
        Static(2, kTextStyle, "Lines", 30, 40, 28, 10), Field(WC_SPINBUTTON, 60, 40)},
       Kind::Labelled,
       2},
      {"a name of the template's wins over a label",
       {Static(1, kTextStyle, "Note to:", 60, 50, 40, 10),
        Field(WC_CONTAINER, 60, 40, "Recipients")},
       Kind::Given,
       0},
      {"a notebook takes no label",
       {Static(1, kTextStyle, "Click", 20, 40, 38, 10), Field(WC_NOTEBOOK, 60, 40)},
       Kind::None,
       0},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const AccessibleNameSource source = SourceIn(c.controls);
    EXPECT_EQ(source.kind, c.kind);
    // Rows of another kind carry 0 as their label id only to fill the column; what the source
    // holds there is left open.
    if (c.kind == Kind::Labelled) {
      EXPECT_EQ(source.labelId, c.labelId);
    }
  }
}

TEST(AccessibleNameSource, ButtonsAndTextsCarryTheirOwnText) {
  const std::vector<ControlTemplate> controls = {
      {1, WC_BUTTON, "Send", kFieldStyle | BS_PUSHBUTTON, 0, 0, 40, 14, nullptr},
      Static(2, kTextStyle, "", 0, 20, 40, 10),
      Static(3, kGroupStyle, "Note From:", 0, 40, 100, 30),
      Static(4, WS_VISIBLE | SS_ICON, "", 0, 80, 20, 20),
  };
  const DialogTemplate dialogTemplate{
      1, "", 0, 200, 100, nullptr, controls.data(), static_cast<int>(controls.size())};
  // A text control that is empty still answers with its own text, although an empty one next to a
  // field gives that field no name. The icon has no text to offer.
  const Kind expected[] = {Kind::OwnText, Kind::OwnText, Kind::OwnText, Kind::None};
  for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(AccessibleNameSourceFor(dialogTemplate, i).kind, expected[i]);
  }
  // Index 4 is one past the last of four controls and must give None.
  EXPECT_EQ(AccessibleNameSourceFor(dialogTemplate, 4).kind, Kind::None);
}

}  // namespace
