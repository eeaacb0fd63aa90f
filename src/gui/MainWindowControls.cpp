// The window's controls in their design state: kind, caption, position, size,
// colours and fonts. No handler is connected here, so setting these values runs
// nothing.

#include "gui/MainWindow.h"

#include "gui/AccessibleComboBox.h"
#include "gui/AccessibleNames.h"
#include "gui/ChoiceBox.h"
#include "gui/ChoiceBoxStyle.h"
#include "gui/ControlColours.h"
#include "gui/ControlTips.h"
#include "gui/DirectoryListBox.h"
#include "gui/DropDownWidth.h"
#include "gui/DriveComboBox.h"
#include "gui/FileListBox.h"
#include "gui/RadioGroup.h"
#include "gui/TabOrder.h"
#include "gui/WindowFonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace pellucon {

namespace {

// Gives back the widget in its own type, so that creation, naming and placing fit in one
// assignment. The object name is a contract: FindControl looks controls up by it and throws when
// it is missing. Positions are relative to the parent and no layout corrects them.
template <class W>
W* Place(W* widget, const char* name, int x, int y, int w, int h)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// An "&" in the text underlines a letter only once the label has a buddy; without one, QLabel
// shows the character itself.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = Place(new QLabel(text, parent), name, x, y, w, h);
    label->setAlignment(align);
    return label;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, int x, int y, int w,
                        bool checked = false)
{
    auto* box = Place(new QCheckBox(caption, parent), name, x, y, w, 17);
    box->setChecked(checked);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h)
{
    auto* button = Place(new QPushButton(caption, parent), name, x, y, w, h);
    button->setAutoDefault(false);
    return button;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int x, int y, int w, int h, bool enabled = true)
{
    auto* edit = Place(new QLineEdit(parent), name, x, y, w, h);
    edit->setEnabled(enabled);
    return edit;
}

QComboBox* MakeChoiceBox(QWidget* parent, const QString& name, const QStringList& items, int x, int y)
{
    auto* box = new TChoiceBox(parent);
    box->setObjectName(name);
    box->setGeometry(x, y, 49, 21);
    // Must come before the completer is touched: a box that is not editable has no line edit, and
    // completer() would return null.
    box->setEditable(true);
    // Any typed text is kept as it stands, also one that is not an item.
    box->setInsertPolicy(QComboBox::NoInsert);
    // Choice names count only in their exact case: Enter on "Title" must not
    // turn it into the item "title", nor may completion change the case.
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    box->addItems(items);
    // Adding items to an empty box makes the first one current; -1 takes that back, so the box is
    // blank until its text is set.
    box->setCurrentIndex(-1);
    box->setFont(NarrowFont());
    SetTextColour(box, Qt::red);
    return box;
}

// Drawn in device pixels, so that a scaled window shows it sharp.
QPixmap DecorationPicture(qreal pixelRatio)
{
    // At a ratio of 2 the pixmap has 194 x 66 pixels. The ratio is set on it before the painter
    // starts, so all drawing below still counts in 97 x 33 units.
    QPixmap picture(QSize(97, 33) * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    const QRect area(0, 0, 97, 33);  // in the window's units
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 97, 33);
    gradient.setColorAt(0, QColor(20, 20, 110));
    gradient.setColorAt(1, QColor(0, 0, 0));
    painter.fillRect(area, gradient);
    painter.setPen(QColor(255, 60, 60));
    QFont font = WindowFont();
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(15);
    painter.setFont(font);
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("Pellucon"));
    return picture;
}

} // namespace

// Runs once, from the constructor, before the start folder is set and before ConnectHandlers, both
// of which use the pointers filled in here. The controls are children of the window, so Qt deletes
// them and the members own nothing.
void TForm1::CreateControls()
{
    // Before the first box is made: Qt keeps the reading it first makes of a control.
    InstallAccessibleComboBoxes();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Pellucon v1.3"));
    // CustomizeWindowHint drops the default decorations, leaving a title and a close button.
    // Closing a Tool window does not by default end a Qt application; closeEvent reports it
    // through closed().
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // All positions below are fixed numbers within this area: the eighth fragment ends at 8 + 560
    // + 33 = 601, and the status line at 367 + 19 = 386. Anything beyond is cut off.
    setFixedSize(609, 386);
    move(12, 12);
    setFont(WindowFont());
    SetWindowColours(this);

    // These values matter beyond the first show: when the store is newly created, Init captures
    // the controls and saves them as the first settings. Otherwise the stored values replace them.
    const StoredSettings initial = StoredSettings::WindowInitial();

    // Top left: the three linked lists.
    folderList = Place(new TDirectoryListBox(this), "DirectoryListBox1", 8, 8, 169, 145);
    driveBox = Place(new TDriveComboBox(this), "DriveComboBox1", 8, 160, 169, 21);
    SetTextColour(driveBox, Qt::red);
    fileList = Place(new TFileListBox(this), "FileListBox1", 184, 8, 161, 145);
    // The same two types that ChangeMask sets for its "both" choice; it stands until that handler
    // runs.
    fileList->setMask("*.vqf;*.mp3");
    folderList->setFileList(fileList);

    // Top right: the tag editor.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Each label is its field's buddy: Alt and the underlined letter reach
    // the field, and a screen reader names the field after it. The letters
    // are unique in the window.
    auto* titleLabel = MakeLabel(this, "Label2", QStringLiteral("Tit&le"), 340, 19, 55, 13, right);
    auto* authorLabel = MakeLabel(this, "Label3", QStringLiteral("&Author"), 340, 36, 55, 13, right);
    auto* albumLabel = MakeLabel(this, "Label4", QStringLiteral("Alb&um"), 340, 53, 55, 13, right);
    auto* copyrightLabel = MakeLabel(this, "Label5", QStringLiteral("C&opyright"), 340, 70, 55, 13, right);
    auto* commentLabel = MakeLabel(this, "Label6", QStringLiteral("Comm&ent"), 340, 88, 55, 13, right);
    // The last argument leaves the tag fields disabled, like the permission box and Save further
    // down. Nothing in this function enables them.
    titleEdit = MakeEdit(this, "Edit1", 400, 17, 161, 17, false);
    authorEdit = MakeEdit(this, "Edit2", 400, 34, 161, 17, false);
    albumEdit = MakeEdit(this, "Edit3", 400, 51, 161, 17, false);
    copyrightEdit = MakeEdit(this, "Edit4", 400, 69, 161, 17, false);
    commentEdit = MakeEdit(this, "RichEdit1", 400, 87, 161, 18, false);
    titleLabel->setBuddy(titleEdit);
    authorLabel->setBuddy(authorEdit);
    albumLabel->setBuddy(albumEdit);
    copyrightLabel->setBuddy(copyrightEdit);
    commentLabel->setBuddy(commentEdit);
    MakeLabel(this, "Label7", QStringLiteral("Change"), 563, 2, 44, 13);
    const std::array<int, 6> changeRows = {17, 34, 52, 69, 88, 108};
    for (size_t i = 0; i < changeBoxes.size(); ++i) {
        // Object names count from 1 and the array from 0, so changeBoxes[0] is "Change1".
        const std::string name = "Change" + std::to_string(i + 1);
        changeBoxes[i] = MakeCheckBox(this, name.c_str(), QString(), 575, changeRows[i], 17);
    }
    permissionBox = MakeCheckBox(this, "Permission", QStringLiteral("&Permission to save"), 351, 107, 113);
    permissionBox->setEnabled(false);
    fileTextEdit = MakeEdit(this, "Edit5", 464, 106, 97, 18, false);
    proposedNameEdit = MakeEdit(this, "Edit8", 351, 126, 170, 21, false);
    renameBox = MakeCheckBox(this, "Rename", QStringLiteral("Rename file"), 527, 129, 80);
    // The box has no caption of its own: the two-line label beside it carries the text and, as its
    // buddy, the Alt+N shortcut. A mouse click on the label does not toggle the box.
    composeNameBox = MakeCheckBox(this, "flname", QString(), 351, 152, 15, initial.flname);
    MakeLabel(this, "Label8", QStringLiteral("Compose file&name of\nartist and song name"), 367, 148, 108, 28,
              Qt::AlignLeft | Qt::AlignTop)
        ->setBuddy(composeNameBox);
    decodeCyrillicBox = MakeCheckBox(this, "decyr", QStringLiteral("Decode Cyrillic"), 476, 153, 93, initial.cyrillic);
    saveButton = MakeButton(this, "Save", QStringLiteral("Save"), 568, 168, 37, 17);
    saveButton->setEnabled(false);

    // Under the lists.
    channelLabel = MakeLabel(this, "Stereo", QStringLiteral("Stereo"), 184, 160, 42, 15);
    selectAllButton = MakeButton(this, "Button3", QStringLiteral("Select All"), 229, 160, 64, 18);
    bitRateLabel = MakeLabel(this, "kbps", QStringLiteral("kbps"), 297, 160, 21, 15, right);
    bitRateUnitLabel = MakeLabel(this, "Label1", QStringLiteral("kbps"), 320, 160, 24, 15);
    // Both labels read "kbps" at the start, so this one is hidden to keep the word from showing
    // twice. An explicit hide outlasts the showing of the window.
    bitRateUnitLabel->hide();

    // The template rows: header fragments and choices, then the song row.
    const QStringList headerChoices = {"author", "album", "time/bps", "copyright", "comment", "type", "none"};
    const QStringList songChoices = {"title", "author", "album", "time/bps", "copyright", "comment",
                                     "stream", "filename", "filesize", "number", "type", "none"};
    auto* headerCaption = MakeLabel(this, "Label9", QStringLiteral("-= Header Format =-"), 280, 176, 110, 11);
    auto* songCaption = MakeLabel(this, "Label10", QStringLiteral("-= String Format =-"), 283, 208, 110, 11);
    for (QLabel* caption : {headerCaption, songCaption}) {
        caption->setFont(SmallFont());
        SetTextColour(caption, Qt::red);
    }
    // Fragments and choice boxes alternate in steps of 80 pixels. Fragment i covers 33 pixels from
    // 8 + 80 * i, its box 49 from 40 + 80 * i, so neighbours overlap by one pixel: for i = 0 the
    // box spans 40 to 89 and the next fragment starts at 88.
    for (int i = 0; i < 8; ++i) {
        const size_t k = static_cast<size_t>(i);
        headerFragments[k] = MakeEdit(this, ("title" + std::to_string(i + 1)).c_str(), 8 + 80 * i, 187, 33, 21);
        rowFragments[k] = MakeEdit(this, ("song" + std::to_string(i + 1)).c_str(), 8 + 80 * i, 219, 33, 21);
        headerFragments[k]->setText(QString::fromStdString(initial.title[k]));
        rowFragments[k]->setText(QString::fromStdString(initial.song[k]));
        for (QLineEdit* edit : {headerFragments[k], rowFragments[k]}) {
            edit->setFont(NarrowFont());
            SetTextColour(edit, Qt::blue);
            // setText leaves the cursor at the end, and so narrow a field would then show only the
            // tail of a long fragment.
            edit->setCursorPosition(0);
        }
        FollowTemplateText(headerFragments[k], QStringLiteral("Header row, fragment %1, written as typed:").arg(i + 1));
        FollowTemplateText(rowFragments[k], QStringLiteral("Song row, fragment %1, written as typed:").arg(i + 1));
        // The last fragment has no field after it. The choice arrays hold seven boxes, so index 7
        // would run past their end.
        if (i == 7)
            break;
        headerChoiceBoxes[k] = MakeChoiceBox(this, QStringLiteral("tchoice%1").arg(i + 1), headerChoices, 40 + 80 * i, 187);
        rowChoiceBoxes[k] = MakeChoiceBox(this, QStringLiteral("schoice%1").arg(i + 1), songChoices, 40 + 80 * i, 219);
        // The song list has twelve items, and Qt shows ten by default; this lets it open without
        // scrolling.
        rowChoiceBoxes[k]->setMaxVisibleItems(12);
        // Set as text and not by index, so a value that is no item fits too. The current index
        // stays at -1 even when the text equals an item, so a reader must go by the text.
        headerChoiceBoxes[k]->setEditText(QString::fromStdString(initial.tchoice[k]));
        rowChoiceBoxes[k]->setEditText(QString::fromStdString(initial.schoice[k]));
        // Shown from its start: the box is narrower than most field names.
        headerChoiceBoxes[k]->lineEdit()->setCursorPosition(0);
        rowChoiceBoxes[k]->lineEdit()->setCursorPosition(0);
        FollowTemplateText(headerChoiceBoxes[k], QStringLiteral("Header row, field %1 (the list names the fields):").arg(i + 1));
        FollowTemplateText(rowChoiceBoxes[k], QStringLiteral("Song row, field %1 (the list names the fields):").arg(i + 1));
    }

    // The generator options.
    maskGroup = Place(new TRadioGroup({QStringLiteral("Scan only for &MP3s"), QStringLiteral("Scan only for &VQFs"),
                                  QStringLiteral("Scan &both types")}, this),
                 "Mask", 8, 240, 169, 73);
    // The setting is the item's index, which ChangeMask turns into a song type through
    // ScanMaskOfIndex. The order of the captions is therefore part of the stored value and cannot
    // change alone.
    maskGroup->setItemIndex(initial.mask);
    formatGroup = Place(new TRadioGroup({QStringLiteral("Create &HTML file"), QStringLiteral("Create &TEXT file")}, this),
                   "Format", 192, 240, 161, 49);
    // An index as well: FormatClick and headersClick read it through ListFormatOfIndex, so these
    // two captions must keep their order.
    formatGroup->setItemIndex(initial.format);
    headersBox = MakeCheckBox(this, "headers", QStringLiteral("&Include headers"), 207, 297, 140, initial.headers);
    sortBox = MakeCheckBox(this, "Sort", QStringLiteral("&Sort list"), 8, 320, 70, initial.sort);
    composeAuthorBox = MakeCheckBox(this, "Fullname", QStringLiteral("&Compose artist name of artist and album"), 80, 320,
                            275, initial.fullname);

    // Buttons and the gauge.
    saveSettingsButton = MakeButton(this, "Button1", QStringLiteral("Save settings"), 363, 248, 85, 25);
    restoreSettingsButton = MakeButton(this, "Button2", QStringLiteral("Restore default"), 451, 248, 89, 25);
    generateButton = MakeButton(this, "Scan", QStringLiteral("Generate!"), 544, 248, 59, 25);
    playButton = MakeButton(this, "Play", QStringLiteral("Play"), 381, 272, 45, 25);
    pauseButton = MakeButton(this, "Pause", QStringLiteral("Pause"), 429, 272, 43, 25);
    stopButton = MakeButton(this, "Stop", QStringLiteral("Stop"), 475, 272, 45, 25);
    progressGauge = Place(new QProgressBar(this), "Percents", 360, 301, 241, 13);
    progressGauge->setRange(0, 100);
    progressGauge->setValue(0);
    progressGauge->setAlignment(Qt::AlignCenter);
    SetTextColour(progressGauge, Qt::red);
    // Stays hidden until a run asks for it: Initialize passes the gaugeVisible callback on to
    // TProgressPainter.
    progressGauge->hide();

    // Bottom: the player path, the decoration, the status line.
    auto* playerLabel = MakeLabel(this, "Label11", QStringLiteral("Pla&yer"), 7, 343, 80, 13);
    // player_ was given a callback that reads this field before the field existed, so the callback
    // must not be called until this line has run.
    playerPathEdit = MakeEdit(this, "Edit6", 88, 340, 169, 21);
    playerLabel->setBuddy(playerPathEdit);
    playerPathEdit->setText(QString::fromStdString(initial.PathToWinamp));
    playerPathEdit->setCursorPosition(0);
    auto* picture = Place(new QLabel(this), "Image1", 510, 332, 97, 33);
    picture->setPixmap(DecorationPicture(devicePixelRatioF()));
    // The version is written out here and in the window title; the two must change together.
    auto* version = MakeLabel(this, "Label12", QStringLiteral("v1.3"), 442, 350, 60, 13);
    QFont bold = WindowFont();
    bold.setBold(true);
    version->setFont(bold);
    SetTextColour(version, Qt::red);
    // A plain child here and not part of a QMainWindow, so its place along the bottom edge is set
    // by hand.
    statusLine = Place(new QStatusBar(this), "StatusBar1", 0, 367, 609, 19);
    statusLine->setSizeGripEnabled(false);
    QPalette statusPalette = statusLine->palette();
    statusPalette.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    statusPalette.setColor(QPalette::WindowText, Qt::black);
    statusLine->setPalette(statusPalette);
    // A child widget does not by default paint its palette's background, so without this the grey
    // set above might not show.
    statusLine->setAutoFillBackground(true);

    // The player's tick, running from start to end (held during long runs).
    progressTimer = new QTimer(this);
    // Named by hand, since Place also sets a geometry and a timer has none. Handlers find it by
    // this name like the controls.
    progressTimer->setObjectName(QStringLiteral("Timer1"));
    progressTimer->setInterval(500);
    // Ticks need the event loop, and one that comes before ConnectHandlers has made
    // TPlayerHandlers reaches no handler.
    progressTimer->start();

    // The choice boxes' slim arrow. Made last, so that it outlives the boxes
    // when the window's children are destroyed in the order they were made.
    auto* choiceStyle = new TChoiceBoxStyle;
    // QWidget::setStyle takes no ownership, so the window must own the one style that all the
    // choice boxes share.
    choiceStyle->setParent(this);
    for (size_t k = 0; k < headerChoiceBoxes.size(); ++k) {
        for (QComboBox* box : {headerChoiceBoxes[k], rowChoiceBoxes[k]}) {
            box->setStyle(choiceStyle);
            WidenDropDown(box);
        }
    }
    // These three are handed the whole window, so they stay last; a new control belongs above
    // them.
    SetControlTips(*this);
    SetAccessibleNames(*this);
    SetTabOrder(*this);
}

} // namespace pellucon
