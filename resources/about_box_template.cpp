// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Template 268: the About box. The program icon and name head the box, the
// version follows, then the description and the contact lines, with the
// Okay button in the lower right corner.
#include <iterator>

#include "resources/resource_ids.h"
#include "resources/template_tables.h"

namespace {

using namespace template_style;

constexpr const char* kFont = "8.Helv";

// The version value is drawn in dark yellow to set it off from its label.
constexpr ULONG kVersionColour = 0x808000;

const ControlTemplate kControls[] = {
    {ABOUT_HEADING, WC_STATIC, "Jotnet/2 ", kCentredText, 32, 89, 162, 16, "14.Helv"},
    {ABOUT_ICON, WC_STATIC, "", kIcon, 8, 83, 22, 22, nullptr, 0, 0, {}, "Program icon"},
    {ABOUT_VERSION_LABEL, WC_STATIC, "Version:", kRightText, 60, 79, 50, 8, kFont},
    {ABOUT_VERSION, WC_STATIC, "", kText, 112, 79, 106, 8, kFont, 0, kVersionColour},
    {ABOUT_DESCRIPTION, WC_STATIC,
     "Jotnet/2 is a program to send those yellow jotnet notes across a TCP/IP network.  This Linux "
     "version has been tested with Jotnet for Windows Version 0.87.",
     kParagraph, 8, 46, 210, 31, kFont},
    {ABOUT_APPEAL, WC_STATIC, "", kParagraph, 8, 38, 210, 8, kFont},
    // Each column of the contact lines is one text, so that a screen reader,
    // which reads loose texts by their place on the screen, reads a column
    // whole rather than a line of each in turn.
    {ABOUT_CONTACT_NAME, WC_STATIC, "Jotnet/2\nSee the README for the\nproject's home page.",
     kParagraph, 8, 12, 110, 24, kFont},
    {ABOUT_CONTACT_COUNTRY, WC_STATIC, "", kText, 8, 4, 110, 8, kFont},
    {ABOUT_CONTACT_WEB, WC_STATIC, "Help: press F1\nin any window.", kParagraph, 120, 20, 98, 16,
     kFont},
    {ABOUT_OKAY, WC_BUTTON, "Okay", kDefaultButton, 178, 4, 40, 14, kFont},
};

}  // namespace

const DialogTemplate kAboutBoxTemplate = {
    DLG_ABOUT,
    "About Jotnet/2",
    FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST | FCF_ICON,
    226,
    109,
    nullptr,
    kControls,
    static_cast<int>(std::size(kControls)),
};
