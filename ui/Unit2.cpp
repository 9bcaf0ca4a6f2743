// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit2.h"

#include "Logging.h"
#include "UserDialogs.h"
#include "WindowLook.h"

#include "GauntryConfig.h"

#include <QtMath>

namespace gauntry {

namespace {

// Calibri sets lines without a gap between them; the fonts that stand in for it add one,
// and five lines would then run into the rule below. Keep the lines one font height apart.
void SetLinesAtFontHeight(QLabel* label) {
    // The percentage scales the line spacing down to the font height: a height of 18 with a
    // spacing of 20 gives 90. Rounding down keeps the lines from exceeding one font height, and a
    // font without a gap gives 100.
    const QFontMetricsF metrics(label->font());
    const int percent = qFloor(100.0 * metrics.height() / metrics.lineSpacing());
    // Each line is escaped before the <br> tags join them. Otherwise "<" or "&" in the text would
    // be read as markup, or the tags themselves would show as text.
    QStringList lines = label->text().split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    label->setTextFormat(Qt::RichText);
    // The percentage goes in first and the text last, so a "%1" within the text stays as written.
    label->setText(QStringLiteral("<p style=\"margin:0; line-height:%1%\">%2</p>")
                       .arg(percent)
                       .arg(lines.join(QStringLiteral("<br>"))));
}

} // namespace

TfrmAbout::TfrmAbout(TUserDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      dialogs_(dialogs) {
    InitUiResources();
    setFont(WindowFont()); // before the controls, as for the main window
    setupUi(this);
    // Freezes the size the dialog has after setupUi, so this must come after it.
    setFixedSize(size());
    move(107, 312);

    Label1->setText(QStringLiteral("%1 v%2.%3")
                        .arg(QString::fromUtf8(GAUNTRY_PRODUCT_NAME))
                        .arg(GAUNTRY_VERSION_MAJOR)
                        .arg(GAUNTRY_VERSION_MINOR));
    Label2->setText(QString::fromUtf8(GAUNTRY_COPYRIGHT_NOTICE));
    Label4->setText(QString::fromUtf8(GAUNTRY_LICENCE_LINE));
    // Needs the font and text that setupUi gave the label. Call it once per text: a second call
    // would escape the markup made by the first.
    SetLinesAtFontHeight(Label3);

    // font() and palette() hand out copies, so each change takes effect only when set back on the
    // label.
    QFont linkFont = font();
    linkFont.setUnderline(true);
    txtURL->setFont(linkFont);
    QPalette linkColours = txtURL->palette();
    linkColours.setColor(QPalette::WindowText, Qt::blue);
    txtURL->setPalette(linkColours);

    connect(btnOK, &QPushButton::clicked, this, &TfrmAbout::btnOKClick);
    connect(txtURL, &TClickableLabel::clicked, this, &TfrmAbout::txtURLClick);
}

// Closing only hides the dialog, as Qt::WA_DeleteOnClose is not set here, so the same object can
// be shown again.
void TfrmAbout::btnOKClick() {
    close();
}

void TfrmAbout::txtURLClick() {
    const QUrl address(QString::fromUtf8(GAUNTRY_HOMEPAGE_URL));
    qCDebug(lcAbout).noquote() << "Opening" << address.toString() << "in the default web browser";
    // OpenAddress returns false only when no browser could be started, and the message then gives
    // the address so the user can open it by hand.
    if (!dialogs_.OpenAddress(address))
        dialogs_.ReportError(this, QStringLiteral("Cannot open \"%1\": no web browser could be "
                                                  "started.")
                                       .arg(address.toString()));
}

} // namespace gauntry
