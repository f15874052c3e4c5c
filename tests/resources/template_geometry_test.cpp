// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every window drawn whole: each control of each template, loaded as the
// program loads it (the pages inside the configuration window's notebook),
// lies inside the visible part of its window, below the title bar, and its
// text fits it at its font. The same program runs once per scale factor
// (QT_SCALE_FACTOR), and each template is also loaded with a 12 point
// application font.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeView>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/controls/container.h"
#include "platform/win/pmwin.h"
#include "platform/win/test_seams.h"
#include "resources/resource_ids.h"

namespace {

struct GeometryCase {
  ULONG id;
  bool page;       // Loaded into the configuration window's notebook.
  int fontPoints;  // The application font's size; 0 for the default.
};

void PrintTo(const GeometryCase& c, std::ostream* out) {
  *out << "template " << c.id << (c.page ? " as a page" : "")
       << (c.fontPoints != 0 ? " at " + std::to_string(c.fontPoints) + " pt" : "");
}

std::string Describe(const QRect& rect) {
  std::ostringstream text;
  text << "(" << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height() << ")";
  return text.str();
}

int Ceil(qreal value) {
  return static_cast<int>(std::ceil(value - 1e-6));
}

// The columns that the windows give their lists: the Send Note window's and
// the Names page's address book.
void AddColumns(HWND container, LONG hostWidth, LONG portWidth) {
  const ContainerColumn columns[] = {{"Icon", 0, true, true},
                                     {"Name", 0, false, false},
                                     {"Host", hostWidth, false, false},
                                     {"Port", portWidth, false, false}};
  ASSERT_TRUE(ContainerInsertColumns(container, columns, 4));
  ASSERT_TRUE(ContainerSetSplitColumn(container, 1));
  const PCSZ values[] = {"Somebody", "host.example", "6711"};
  ContainerInsertRecord(container, "", 0, values, 3, nullptr);
}

// One row of the table: a control of a template and what is wrong with it.
class Rows {
 public:
  Rows(ULONG templateId, const ControlTemplate& control) {
    std::ostringstream name;
    name << "template " << templateId << ", control " << control.id << " \""
         << (control.text != nullptr ? control.text : "") << "\"";
    name_ = name.str();
  }
  void Fail(const std::string& what) { ADD_FAILURE() << name_ << ": " << what; }

 private:
  std::string name_;
};

// The widget's rectangle in top's coordinates must lie inside every
// ancestor up to top: the dialog's client area, and for a page the page,
// the notebook's page area and the notebook.
void ExpectVisibleWhole(Rows& row, const QWidget* widget, const QRect& local, const QWidget* top,
                        const QWidget* client, const char* part) {
  const QRect rect = local.translated(widget->mapTo(top, QPoint(0, 0)));
  for (const QWidget* ancestor = widget->parentWidget(); ancestor != nullptr;
       ancestor = ancestor->parentWidget()) {
    const QRect visible = ancestor->rect().translated(ancestor->mapTo(top, QPoint(0, 0)));
    if (!visible.contains(rect)) {
      const std::string where = ancestor == client
                                    ? "the client area"
                                    : std::string("its ") + ancestor->metaObject()->className();
      row.Fail(std::string(part) + " " + Describe(rect) + " is not inside " + where + " " +
               Describe(visible));
      return;
    }
    if (ancestor == top)
      return;
  }
}

void ExpectTextFits(Rows& row, const QString& text, const QFont& font, const QRect& room, bool wrap,
                    const char* part) {
  const QFontMetricsF metrics(font);
  if (wrap) {
    const QRectF needed =
        metrics.boundingRect(QRectF(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
    if (Ceil(needed.width()) > room.width() || Ceil(needed.height()) > room.height()) {
      row.Fail(std::string(part) + " needs " + std::to_string(Ceil(needed.width())) + "x" +
               std::to_string(Ceil(needed.height())) + ", has " + Describe(room));
    }
    return;
  }
  const int width = Ceil(metrics.horizontalAdvance(text));
  const int height = Ceil(metrics.height());
  if (width > room.width() || height > room.height()) {
    row.Fail(std::string(part) + " needs " + std::to_string(width) + "x" + std::to_string(height) +
             ", has " + Describe(room));
  }
}

QString ButtonText(const QAbstractButton& button) {
  QString text = button.text();
  text.remove(QRegularExpression("&(?!&)"));
  return text.replace("&&", "&");
}

void ExpectPushButtonFits(Rows& row, const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  const QRect room =
      button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
  ExpectTextFits(row, ButtonText(button), button.font(), room, false, "button text");
}

void ExpectCheckBoxFits(Rows& row, const QCheckBox& box) {
  QStyleOptionButton option;
  option.initFrom(&box);
  option.text = box.text();
  const QRect room = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
  ExpectTextFits(row, ButtonText(box), box.font(), room, false, "check box text");
}

// A group box's title is a line at the top of the box, one character in
// from its left edge, with half a character of room on either side of the
// text and at least one character left over at the right.
void ExpectGroupBoxTitleFits(Rows& row, const QGroupBox& box) {
  const int character = QFontMetrics(box.font()).averageCharWidth();
  const QRect room(0, 0, box.width() - 3 * character, box.height());
  ExpectTextFits(row, box.title().replace("&&", "&"), box.font(), room, false, "group box title");
}

// An empty static text is a line that the window fills in later: a line
// of text must fit it.
void ExpectLabelFits(Rows& row, const QLabel& label) {
  const QString text = label.text().isEmpty() ? QStringLiteral("Xg") : label.text();
  ExpectTextFits(row, text, label.font(), label.contentsRect(), label.wordWrap(), "text");
}

// An icon shows its pointer whole, at the pointer's size.
void ExpectIconFits(Rows& row, const QLabel& label, const QWidget* top, const QWidget* client) {
  const QPixmap picture = label.pixmap();
  const QSize size = picture.deviceIndependentSize().toSize();
  if (size != QSize(32, 32)) {
    row.Fail("the icon is drawn at " + std::to_string(size.width()) + "x" +
             std::to_string(size.height()) + ", not at the pointer's 32x32");
  }
  const QRect drawn =
      QStyle::alignedRect(label.layoutDirection(), label.alignment(), size, label.contentsRect());
  ExpectVisibleWhole(row, &label, drawn, top, client, "icon picture");
}

void ExpectColumnTitlesFit(Rows& row, const QWidget& container) {
  const auto* tree = container.findChild<QTreeView*>();
  if (tree == nullptr || tree->header()->isHidden())
    return;
  const QHeaderView* header = tree->header();
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column))
      continue;
    const QSize needed(header->sectionSizeHint(column), header->sizeHint().height());
    const std::string title =
        tree->model()->headerData(column, Qt::Horizontal).toString().toStdString();
    if (header->sectionSize(column) < needed.width() || header->height() < needed.height()) {
      row.Fail("column title \"" + title + "\" needs " + std::to_string(needed.width()) + "x" +
               std::to_string(needed.height()) + ", has " +
               std::to_string(header->sectionSize(column)) + "x" +
               std::to_string(header->height()));
    }
  }
}

// A framed control of a window (a list, say) stands clear of the client
// area's top edge, where the window manager's title bar ends: touching it,
// its frame and first line read as cut off by the title bar.
void ExpectClearOfTheTopEdge(Rows& row, const QWidget* widget, const QWidget* client) {
  const auto* frame = qobject_cast<const QFrame*>(widget);
  if (!client->isWindow() || widget->parentWidget() != client || !widget->isVisible() ||
      frame == nullptr || frame->frameShape() == QFrame::NoFrame)
    return;
  if (widget->geometry().top() < 2) {
    row.Fail("rectangle " + Describe(widget->geometry()) +
             " touches the top edge of the client area");
  }
}

void ExpectControlDrawnWhole(ULONG templateId, const ControlTemplate& control, HWND dialog,
                             const QWidget* top) {
  Rows row(templateId, control);
  const QWidget* client = WinQueryWidget(dialog);
  const QWidget* widget = WinQueryWidget(WinWindowFromID(dialog, control.id));
  if (widget == nullptr) {
    row.Fail("no such control");
    return;
  }
  ExpectVisibleWhole(row, widget, widget->rect(), top, client, "rectangle");
  ExpectClearOfTheTopEdge(row, widget, client);
  if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
    ExpectPushButtonFits(row, *button);
  } else if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
    ExpectCheckBoxFits(row, *box);
  } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
    ExpectGroupBoxTitleFits(row, *group);
  } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    if ((control.style & 0xFF) == SS_ICON) {
      ExpectIconFits(row, *label, top, client);
    } else {
      ExpectLabelFits(row, *label);
    }
  } else if (control.windowClass == WC_CONTAINER) {
    ExpectColumnTitlesFit(row, *widget);
  }
}

// The controls a group box frames lie inside it, below its title line.
void ExpectFramedControlsBelowTitles(ULONG templateId, const DialogTemplate& dialogTemplate,
                                     HWND dialog) {
  for (int b = 0; b < dialogTemplate.controlCount; ++b) {
    const auto* box = qobject_cast<const QGroupBox*>(
        WinQueryWidget(WinWindowFromID(dialog, dialogTemplate.controls[b].id)));
    if (box == nullptr)
      continue;
    const QRect frame = box->geometry();
    const int titleBottom = frame.top() + QFontMetrics(box->font()).height();
    for (int i = 0; i < dialogTemplate.controlCount; ++i) {
      const QWidget* control =
          WinQueryWidget(WinWindowFromID(dialog, dialogTemplate.controls[i].id));
      if (control == nullptr || control == box || !frame.contains(control->geometry().center()))
        continue;
      Rows row(templateId, dialogTemplate.controls[i]);
      if (!frame.contains(control->geometry()) || control->geometry().top() < titleBottom) {
        row.Fail("rectangle " + Describe(control->geometry()) + " is not inside group box " +
                 std::to_string(dialogTemplate.controls[b].id) + " " + Describe(frame) +
                 " below its title line");
      }
    }
  }
}

void Settle() {
  for (int i = 0; i < 3; ++i)
    QApplication::processEvents();
}

class TemplateGeometry : public testing::TestWithParam<GeometryCase> {
 protected:
  void SetUp() override {
    defaultFont_ = QApplication::font();
    if (GetParam().fontPoints != 0) {
      QFont font = defaultFont_;
      font.setPointSize(GetParam().fontPoints);
      QApplication::setFont(font);
    }
  }
  void TearDown() override {
    for (HWND window : opened_)
      WinDestroyWindow(window);
    QApplication::setFont(defaultFont_);
  }

  HWND Open(HWND parent, ULONG id) {
    const HWND window = WinLoadDlg(parent, parent, WinDefDlgProc, NULLHANDLE, id, nullptr);
    if (window != 0 && parent == HWND_DESKTOP) {
      opened_.push_back(window);
      WinShowWindow(window, 1);
    }
    return window;
  }

  // A page goes into the notebook as the configuration window puts it
  // there, and the notebook is turned to it.
  HWND OpenPage(ULONG id, HWND* top) {
    *top = Open(HWND_DESKTOP, DLG_CONFIG);
    if (*top == 0)
      return 0;
    const HWND notebook = WinWindowFromID(*top, CONFIG_NOTEBOOK);
    const HWND page = Open(*top, id);
    const auto pageId = static_cast<ULONG>(WinSendMsg(
        notebook, BKM_INSERTPAGE, 0, MPFROM2SHORT(BKA_AUTOPAGESIZE | BKA_STATUSTEXTON, BKA_LAST)));
    WinSetOwner(page, notebook);
    WinSetParent(page, notebook, 0);
    WinSendMsg(notebook, BKM_SETPAGEWINDOWHWND, MPFROMLONG(pageId), MPFROMHWND(page));
    WinSendMsg(notebook, BKM_TURNTOPAGE, MPFROMLONG(pageId), 0);
    return page;
  }

 private:
  QFont defaultFont_;
  std::vector<HWND> opened_;
};

TEST_P(TemplateGeometry, EveryControlIsDrawnWholeWithItsText) {
  const GeometryCase& c = GetParam();
  const DialogTemplate* dialogTemplate = WinQueryResources()->findDialog(c.id);
  ASSERT_NE(dialogTemplate, nullptr);
  HWND top = 0;
  const HWND dialog = c.page ? OpenPage(c.id, &top) : (top = Open(HWND_DESKTOP, c.id));
  ASSERT_NE(dialog, 0u);
  if (c.id == DLG_SEND_NOTE)
    AddColumns(WinWindowFromID(dialog, SEND_NOTE_NAMES), 150, 50);
  if (c.id == DLG_NAMES_PAGE)
    AddColumns(WinWindowFromID(dialog, NAMES_LIST), 100, 60);
  // The About box gives its icon the program's pointer at creation.
  if (c.id == DLG_ABOUT) {
    WinSendDlgItemMsg(dialog, ABOUT_ICON, SM_SETHANDLE,
                      MPFROMLONG(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, PTR_PROGRAM)), MPVOID);
  }
  Settle();
  for (int i = 0; i < dialogTemplate->controlCount; ++i)
    ExpectControlDrawnWhole(c.id, dialogTemplate->controls[i], dialog, WinQueryWidget(top));
  ExpectFramedControlsBelowTitles(c.id, *dialogTemplate, dialog);
}

std::vector<GeometryCase> EveryTemplateAtEachFont() {
  const std::pair<ULONG, bool> templates[] = {
      {DLG_MAIN, false},          {DLG_SEND_NOTE, false},
      {DLG_CONFIG, false},        {DLG_RECEIVED_NOTE, false},
      {DLG_REPLY, false},         {DLG_USER_PAGE, true},
      {DLG_DEBUG_PAGE, true},     {DLG_SETUP_PAGE, true},
      {DLG_NAMES_PAGE, true},     {DLG_AUTOREPLY_DISPLAY, false},
      {DLG_AUTOREPLY_PAGE, true}, {DLG_ABOUT, false},
      {DLG_THREADS_PAGE, true},   {DLG_HISTORY, false},
      {DLG_NETWORK_COPIES, false}};
  std::vector<GeometryCase> cases;
  for (int points : {0, 12}) {
    for (const auto& [id, page] : templates)
      cases.push_back({id, page, points});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, TemplateGeometry,
                         testing::ValuesIn(EveryTemplateAtEachFont()),
                         [](const testing::TestParamInfo<GeometryCase>& info) {
                           return "Template" + std::to_string(info.param.id) +
                                  (info.param.fontPoints != 0
                                       ? "At" + std::to_string(info.param.fontPoints) + "Points"
                                       : "");
                         });

// The scale factor a run was started with must be the one its windows are
// drawn at, or the run would not test that scale.
TEST(TemplateGeometryScale, RunsAtTheScaleFactorItWasStartedWith) {
  const char* factor = std::getenv("QT_SCALE_FACTOR");
  const double expected = factor != nullptr && factor[0] != '\0' ? std::atof(factor) : 1.0;
  EXPECT_DOUBLE_EQ(expected, qApp->devicePixelRatio());
}

}  // namespace
