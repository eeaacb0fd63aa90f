// How the window reads: every caption and every field name fits its control
// in the window's fonts, drop-down lists open as wide as their items, every
// control explains itself in a tooltip, and disabled template rows look
// disabled.

#include "WindowFixture.h"

#include "gui/RadioGroup.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTextDocument>

using namespace pellucon;
using namespace pellucon::test;

namespace {

// Measures the started window with its own fonts and pixels. The helpers reduce a control to
// something comparable: its drawn caption, the pixels free for text, the share of coloured pixels,
// the ground colour or a tooltip's plain text. The tests start a fresh window, walk its controls
// and mostly name the failing control in the message. Caption() parks "&&" under \x01 while single
// "&" are removed, so "A && &B" is measured as "A & B"; removing first would lose both.
QString Caption(QString text)
{
    // "&" marks the accelerator and is not drawn ("&&" draws one "&").
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The room a button-like control draws its caption in.
QRect CaptionRoom(const QAbstractButton* button)
{
    // The style computes the room from an option, not from the widget alone: initFrom copies
    // rectangle, state and font metrics, while text and icon size have to be added by hand.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.iconSize = button->iconSize();
    // Push button is the fallback. Check boxes and radio buttons need their own element, because
    // their indicator takes width away from the caption.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        element = QStyle::SE_RadioButtonContents;
    return button->style()->subElementRect(element, &option, button);
}

// QLineEdit keeps two pixels free on either side of its text.
constexpr int kLineEditMargin = 2;

// Measures the inner line edit, as the drop-down arrow takes part of the box itself. The box must
// be editable, for lineEdit() is null otherwise.
int TextRoom(const QComboBox* box)
{
    return box->lineEdit()->contentsRect().width() - 2 * kLineEditMargin;
}

// Returns 14 boxes, tchoice and schoice in turn for the numbers 1 to 7.
QList<QComboBox*> ChoiceBoxes(const QWidget& form)
{
    QList<QComboBox*> boxes;
    for (int i = 1; i <= 7; ++i) {
        // The pointer from constData() belongs to a temporary that lives until the end of the full
        // expression, so it is valid for the length of the call and must not be kept.
        boxes << Control<QComboBox>(form, QStringLiteral("tchoice%1").arg(i).toLatin1().constData());
        boxes << Control<QComboBox>(form, QStringLiteral("schoice%1").arg(i).toLatin1().constData());
    }
    return boxes;
}

// The share of a grab's pixels whose colour is strongly blue or red.
double ColouredShare(const QImage& image)
{
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int strongest = std::max(c.red(), c.blue());
            // Pure blue (0, 0, 255) counts: strongest is 255, the weakest channel 0, and green 0
            // lies below 175. Yellow (255, 255, 0) does not, since its green is not below 175, and
            // a grey has no spread at all. Pale edge pixels of smoothed letters drop out in the
            // same way.
            if (strongest - std::min(c.green(), std::min(c.red(), c.blue())) > 80 && c.green() < strongest - 80)
                ++coloured;
        }
    }
    // The cast comes before the division, which would otherwise be done in whole numbers and give
    // 0 for nearly any grab.
    return double(coloured) / (image.width() * image.height());
}

// The colour most pixels of a grab have: the control's ground.
QColor Ground(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // Compares the counts, not the colours, and returns the colour of the largest. Letters and
    // frame cover fewer pixels than the ground, so the ground wins. The image needs at least one
    // pixel, as an empty map has no largest entry to read.
    return QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                      return a.second < b.second;
                  })->first);
}

// Renders the tip as HTML and reads the result back, so "&lt;b&gt;" comes out as "<b>" while a
// real tag vanishes. Comparing the raw tip would not tell the two apart.
QString PlainText(const QString& tip)
{
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

} // namespace

class LookTest : public QObject {
    Q_OBJECT
private slots:
    void everyCaptionFits();
    void everyFieldNameFitsItsBox();
    void dropDownsOpenAsWideAsTheirItems();
    void everyControlHasATooltip();
    void templateTooltipsShowTheWholeText_data();
    void templateTooltipsShowTheWholeText();
    void disabledTemplateRowsLookDisabled();
};

void LookTest::everyCaptionFits()
{
    WindowPlace place;
    auto form = StartWindow();
    // Counts the controls really compared; the loops alone would pass even if they found nothing.
    int measured = 0;
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        const QString caption = Caption(button->text());
        if (caption.isEmpty())
            continue;
        const int width = button->fontMetrics().horizontalAdvance(caption);
        QVERIFY2(width <= CaptionRoom(button).width(),
                 qPrintable(QStringLiteral("%1 \"%2\": %3 px of text in %4 px")
                                .arg(button->objectName(), caption).arg(width).arg(CaptionRoom(button).width())));
        ++measured;
    }
    // Labels may hold several lines, so width is tested line by line and height for all lines
    // together.
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        const QStringList lines = Caption(label->text()).split(QLatin1Char('\n'));
        const QFontMetrics metrics = label->fontMetrics();
        for (const QString& line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= label->contentsRect().width(),
                     qPrintable(label->objectName() + ": " + line));
        // The first line needs the font's height and each further one a line spacing: three lines
        // at height 13 and spacing 14 need 13 + 2 * 14 = 41 pixels.
        QVERIFY2(metrics.height() + (lines.size() - 1) * metrics.lineSpacing() <= label->contentsRect().height(),
                 qPrintable(label->objectName()));
        ++measured;
    }
    // Check boxes, radio items, buttons and labels: none was skipped unseen.
    QVERIFY2(measured >= 30, qPrintable(QString::number(measured)));
}

void LookTest::everyFieldNameFitsItsBox()
{
    WindowPlace place;
    auto form = StartWindow();
    for (QComboBox* box : ChoiceBoxes(*form)) {
        // The chosen name is drawn by the line edit, so its font counts here; the open list is
        // measured with the view's font in the next test.
        const QFontMetrics metrics(box->lineEdit()->font());
        // Any item can become the current one, so all are measured and not just the one selected
        // at start.
        for (int i = 0; i < box->count(); ++i)
            QVERIFY2(metrics.horizontalAdvance(box->itemText(i)) <= TextRoom(box),
                     qPrintable(QStringLiteral("%1: \"%2\" needs %3 px, the box has %4")
                                    .arg(box->objectName(), box->itemText(i))
                                    .arg(metrics.horizontalAdvance(box->itemText(i)))
                                    .arg(TextRoom(box))));
        // The design size stays.
        QCOMPARE(box->size(), QSize(49, 21));
    }
}

void LookTest::dropDownsOpenAsWideAsTheirItems()
{
    WindowPlace place;
    auto form = StartWindow();
    for (QComboBox* box : ChoiceBoxes(*form)) {
        box->showPopup();
        QAbstractItemView* view = box->view();
        // The list's window and its rows have their final sizes only once it is shown, so the
        // widths are read after this wait.
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        QVERIFY2(view->window()->width() > box->width(), qPrintable(box->objectName()));
        const QFontMetrics metrics(view->font());
        for (int i = 0; i < box->count(); ++i) {
            const QModelIndex index = view->model()->index(i, 0);
            // Strictly smaller, so that a row keeps at least one pixel beyond its text.
            QVERIFY2(metrics.horizontalAdvance(box->itemText(i)) < view->visualRect(index).width(),
                     qPrintable(box->objectName() + ": " + box->itemText(i)));
        }
        box->hidePopup();
    }
}

void LookTest::everyControlHasATooltip()
{
    WindowPlace place;
    auto form = StartWindow();
    // Names are spelled out instead of collected from the window, so a control that is renamed or
    // missing fails the test rather than dropping out of it.
    QStringList names = {"DirectoryListBox1", "DriveComboBox1", "FileListBox1", "Edit1", "Edit2", "Edit3",
                         "Edit4", "RichEdit1", "Edit5", "Edit8", "Edit6", "Permission", "Rename", "flname", "decyr",
                         "Stereo", "kbps", "Label1", "Button3", "Save", "Mask", "Format", "headers", "Sort",
                         "Fullname", "Scan", "Button1", "Button2", "Play", "Pause", "Stop", "Percents",
                         "StatusBar1"};
    for (int i = 1; i <= 6; ++i)
        names << QStringLiteral("Change%1").arg(i);
    names << TemplateControlNames(true) << TemplateControlNames(false);
    for (const QString& name : names) {
        const QWidget* control = form->findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        // Goes through PlainText so that a tip made of nothing but tags or blanks counts as empty.
        QVERIFY2(!PlainText(control->toolTip()).trimmed().isEmpty(), qPrintable(name));
    }
    // The radio items explain themselves through their group.
    for (QRadioButton* item : Control<TRadioGroup>(*form, "Mask")->findChildren<QRadioButton*>())
        QVERIFY(item->toolTip().isEmpty());
}

void LookTest::templateTooltipsShowTheWholeText_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("a fragment far wider than its box")
        << "song2" << R"(.</td><td><a href = "http://example.org/music/">)";
    // The user must see the five characters "&amp;" themselves. That works only if the tooltip
    // escapes the ampersand again, as "&amp;amp;"; left as it is, it would show a single "&".
    QTest::newRow("tags and entities shown, not rendered") << "title1" << "<b>bold</b> &amp; <i>more</i>";
    // HTML folds a run of blanks into one, so this row fails unless the tooltip guards them.
    QTest::newRow("blanks kept") << "song8" << "a   b";
    QTest::newRow("a typed field name") << "schoice3" << "<filesize>";
}

void LookTest::templateTooltipsShowTheWholeText()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    WindowPlace place;
    auto form = StartWindow();
    QWidget* widget = form->findChild<QWidget*>(control);
    // schoice3 is a combo box and takes its text through setEditText; the other rows name line
    // edits, for which the cast gives null.
    if (auto* box = qobject_cast<QComboBox*>(widget))
        box->setEditText(text);
    else
        Control<QLineEdit>(*form, control.toLatin1().constData())->setText(text);
    const QString shown = PlainText(widget->toolTip());
    // Looks for the text inside the tip and not for equality, because the tip may say more than
    // the text.
    QVERIFY2(shown.contains(text), qPrintable(shown));
    // The restore brings back the built-in text, and the tooltip follows it.
    Control<QPushButton>(*form, "Button2")->click();
    QVERIFY(!PlainText(widget->toolTip()).contains(text));
}

void LookTest::disabledTemplateRowsLookDisabled()
{
    WindowPlace place;
    auto form = StartWindow();
    auto* song1 = Control<QLineEdit>(*form, "song1");
    auto* schoice1 = Control<QComboBox>(*form, "schoice1");
    // Both grabs have to be taken before the format changes, as they are the enabled half of the
    // comparison.
    const QImage fragmentOn = song1->grab().toImage();
    const QImage choiceOn = schoice1->grab().toImage();
    // Proves that the measure sees the colour at all. Without it, the later demand for a share of
    // exactly 0 would also hold for a blank grab.
    QVERIFY(ColouredShare(fragmentOn) > 0.02);  // blue text while enabled
    QVERIFY(ColouredShare(choiceOn) > 0.02);    // red text while enabled

    Control<TRadioGroup>(*form, "Format")->item(1)->click();  // the text list
    QVERIFY(!song1->isEnabled());
    QVERIFY(!schoice1->isEnabled());
    for (const auto& [on, off] : {std::pair{fragmentOn, song1->grab().toImage()},
                                  std::pair{choiceOn, schoice1->grab().toImage()}}) {
        // Neither blue nor red is left, and the ground is clearly greyer.
        QCOMPARE(ColouredShare(off), 0.0);
        const QColor groundOn = Ground(on);
        const QColor groundOff = Ground(off);
        // Lightness runs from 0 to 255, so the disabled ground must be darker by at least an
        // eighth of the scale.
        QVERIFY2(groundOn.lightness() - groundOff.lightness() >= 32,
                 qPrintable(groundOn.name() + " -> " + groundOff.name()));
        // Saturation 0 means equal red, green and blue: a neutral grey without any tint.
        QCOMPARE(groundOff.saturation(), 0);
    }
}

QTEST_MAIN(LookTest)
#include "look_test.moc"
