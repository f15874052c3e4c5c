// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The help viewer window.
#include "platform/win/help/help_viewer.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

// Built without a parent widget, so no other window deletes it; the label, text view and buttons
// are its children and are deleted with it.
HelpViewer::HelpViewer(const std::string& windowTitle)
    : QWidget(nullptr, Qt::Window), heading_(new QLabel(this)), text_(new QPlainTextEdit(this)) {
  setWindowTitle(QString::fromUtf8(windowTitle.data(), static_cast<qsizetype>(windowTitle.size())));
  // Help stays usable beside a modal window: the user reads it while working
  // in the window it explains.
  setWindowModality(Qt::NonModal);

  // Plain format keeps angle brackets in a title literal; a QLabel would otherwise guess at rich
  // text.
  heading_->setTextFormat(Qt::PlainText);
  heading_->setWordWrap(true);
  QFont headingFont = heading_->font();
  headingFont.setBold(true);
  headingFont.setPointSizeF(headingFont.pointSizeF() * 1.25);
  heading_->setFont(headingFont);

  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Tab moves on to the Close button instead of staying in the text.
  text_->setTabChangesFocus(true);

  auto* closeButton = new QPushButton(tr("Close"), this);
  // close() only hides the viewer, since delete-on-close is not set here, so a later ShowPanel can
  // reuse it.
  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading_);
  layout->addWidget(text_, 1);
  layout->addLayout(buttons);
  resize(480, 400);
}

void HelpViewer::ShowPanel(ULONG id, const std::string& title, const std::string& text) {
  panel_ = id;
  heading_->setText(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  // The text is read under the panel's title, the heading above it.
  text_->setAccessibleName(heading_->text());
  text_->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  show();
  raise();
  activateWindow();
}

ULONG HelpViewer::ShownPanel() const {
  // panel_ keeps its id after a close, so visibility decides: once panel 120 is closed this gives
  // 0, while a minimised viewer still gives 120.
  return isVisible() ? panel_ : 0;
}
