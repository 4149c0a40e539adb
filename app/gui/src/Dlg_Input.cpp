/*
 * A modal password prompt for one protected file, laid out in design units scaled by the given
 * factors. Typing enables Finish once the text is not blank. Finish, Enter, Cancel, Escape and
 * closing all end in finish or cancel, and finish hands the typed text to the checker, whose
 * verdict accepts, rejects or keeps the prompt open for another try. The m_ending flag shared by
 * finish and cancel stops a second ending while the checker runs, and the edit is cleared on every
 * ending and on destruction.
 */
#include "gui/Dlg_Input.h"

#include "gui/CButtonST.h"
#include "gui/SkinImages.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

namespace
{
const QColor kBorder(216, 220, 224);
const QColor kGrey(128, 128, 128);
const QColor kText(4, 4, 4);
} // namespace

// Non-positive scale factors fall back to 1.0, and the full height is fixed from the design height
// so painting can use it too.
Dlg_Input::Dlg_Input(const PasswordRequest& request, PasswordChecker check, qreal scaleX,
                     qreal scaleY, QWidget* parent)
    : QDialog(parent), m_request(request), m_check(std::move(check)),
      m_scaleX(scaleX > 0 ? scaleX : 1.0), m_scaleY(scaleY > 0 ? scaleY : 1.0),
      m_fullHeight(qRound(kDesignHeight * m_scaleY))
{
    // The prompt names no secret: the password never reaches the request.
    setWindowTitle(QStringLiteral("Password"));
    setModal(true);
    const int width = qRound(kDesignWidth * m_scaleX);
    setFixedSize(width, m_fullHeight);
    auto sx = [this](qreal x) { return qRound(x * m_scaleX); };
    auto sy = [this](qreal y) { return qRound(y * m_scaleY); };

    m_edit = new QLineEdit(this);
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setPlaceholderText(QStringLiteral("Please enter the password"));
    QFont editFont = font();
    editFont.setPointSizeF(9.0 * m_scaleX);
    m_edit->setFont(editFont);
    m_edit->setGeometry(sx(20), sy(96), sx(410), sy(32));
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid rgb(201, 207, 214); "
                                         "border-radius: 3px; padding: 0 6px; "
                                         "background: white; }"
                                         "QLineEdit:focus { border-color: rgb(55, 142, 192); }"));

    m_cancel = new CButtonST(this);
    m_cancel->setScale(m_scaleX, m_scaleY);
    m_cancel->setImageFolder(QLatin1String(SkinImages::kStatusRemove));
    m_cancel->setText(QStringLiteral("Cancel"));
    // Cancel sits left of Finish: 450 - 20 - 100 - 12 - 100 = 218 leaves a 20 margin, Finish's 100
    // width and a 12 gap, while Finish itself starts at 330.
    m_cancel->setGeometry(sx(450 - 20 - 100 - 12 - 100), sy(160), sx(100), sy(32));
    m_finish = new CButtonST(this);
    m_finish->setScale(m_scaleX, m_scaleY);
    m_finish->setImageFolder(QLatin1String(SkinImages::kSettingsOk));
    m_finish->setText(QStringLiteral("Finish"));
    for (auto state : {CButtonST::Normal, CButtonST::Hover, CButtonST::Down}) {
        m_finish->setTextColor(state, Qt::white);
    }
    m_finish->setGeometry(sx(450 - 20 - 100), sy(160), sx(100), sy(32));
    // Finish starts disabled, and updateFinish turns it on when the text has something besides
    // whitespace.
    m_finish->setEnabled(false);
    // The buttons take the focus from the keyboard only: the edit keeps it for typing.
    m_cancel->setFocusPolicy(Qt::TabFocus);
    m_finish->setFocusPolicy(Qt::TabFocus);
    m_finish->setToolTip(QStringLiteral("Open the file with this password (Enter)"));
    m_cancel->setToolTip(QStringLiteral("Leave the file out (Esc)"));
    setTabOrder(m_edit, m_finish);
    setTabOrder(m_finish, m_cancel);
    connect(m_cancel, &QAbstractButton::clicked, this, &Dlg_Input::cancel);
    connect(m_finish, &QAbstractButton::clicked, this, &Dlg_Input::finish);
    connect(m_edit, &QLineEdit::textChanged, this, &Dlg_Input::updateFinish);
    m_edit->setFocus();
}

Dlg_Input::~Dlg_Input()
{
    // The typed password is wiped before the widgets go.
    m_edit->clear();
}

void Dlg_Input::placeOver(QWidget* window)
{
    if (!window) {
        return;
    }
    // Before the first show the frame size may not be known yet, so the plain size is the lower
    // bound.
    QRect placed(QPoint(), frameGeometry().size().expandedTo(size()));
    placed.moveCenter(window->frameGeometry().center());
    if (QScreen* screen = window->screen()) {
        const QRect available = screen->availableGeometry();
        // Right and bottom are clamped first and left and top last, so a prompt larger than the
        // screen keeps its top-left corner visible.
        placed.moveRight(qMin(placed.right(), available.right()));
        placed.moveBottom(qMin(placed.bottom(), available.bottom()));
        placed.moveLeft(qMax(placed.left(), available.left()));
        placed.moveTop(qMax(placed.top(), available.top()));
    }
    move(placed.topLeft());
}

void Dlg_Input::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_open = true;
    m_edit->setFocus();
}

void Dlg_Input::updateFinish()
{
    // Blank means empty after trimming, yet the checker later gets the untrimmed text.
    m_finish->setEnabled(!m_edit->text().trimmed().isEmpty());
}

void Dlg_Input::finish()
{
    updateFinish();
    // Refreshing first means a stale enabled state cannot let blank text through.
    if (!m_finish->isEnabled() || m_ending) {
        return;
    }
    // The checker may show a message box: keep the prompt from ending twice meanwhile.
    m_ending = true;
    const PasswordVerdict verdict =
        m_check ? m_check(m_edit->text().toStdString()) : PasswordVerdict::Abandon;
    m_ending = false;
    switch (verdict) {
    case PasswordVerdict::Accepted:
        end(QDialog::Accepted);
        break;
    case PasswordVerdict::TryAgain:
        // TryAgain keeps the prompt open with the old text selected, so the next keystroke
        // replaces it.
        m_edit->selectAll();
        m_edit->setFocus();
        break;
    case PasswordVerdict::Abandon:
        end(QDialog::Rejected);
        break;
    }
}

void Dlg_Input::cancel()
{
    // While the checker runs, cancelling is ignored.
    if (!m_ending) {
        end(QDialog::Rejected);
    }
}

// Closing the window or Escape handled by QDialog goes through cancel, so it honours the same
// guard.
void Dlg_Input::reject()
{
    cancel();
}

void Dlg_Input::end(int result)
{
    // Clearing before done leaves no password in the edit once the prompt returns.
    m_edit->clear();
    QDialog::done(result);
}

void Dlg_Input::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The background covers the design height, not the current widget height.
    const QRect full(0, 0, width(), m_fullHeight);
    painter.fillRect(rect(), Qt::white);
    CButtonST::drawImage(painter, QRectF(full), QLatin1String(SkinImages::kDecryptBackground));
    painter.setPen(kBorder);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // Without both a file name and a size text, only the background and border are drawn, not even
    // the instruction line.
    if (m_request.fileName.empty() || m_request.sizeText.empty()) {
        return;
    }
    auto sx = [this](qreal x) { return qRound(x * m_scaleX); };
    auto sy = [this](qreal y) { return qRound(y * m_scaleY); };
    const QRect nameRect(sx(68), sy(18), sx(450 - 68 - 20), sy(22));
    const QRect sizeRect(sx(68), sy(40), sx(450 - 68 - 20), sy(18));
    QFont nameFont = font();
    nameFont.setPointSizeF(10.0 * m_scaleX);
    nameFont.setBold(true);
    painter.setFont(nameFont);
    painter.setPen(kText);
    const QString name = QString::fromStdString(m_request.fileName);
    // Long names are cut with an ellipsis to fit the box, 450 - 68 - 20 = 362 design units wide.
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(name, Qt::ElideRight, nameRect.width()));
    QFont sizeFont = font();
    sizeFont.setPointSizeF(9.0 * m_scaleX);
    painter.setFont(sizeFont);
    painter.setPen(kGrey);
    const QString size = QString::fromStdString(m_request.sizeText);
    painter.drawText(sizeRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(size, Qt::ElideRight, sizeRect.width()));
    painter.drawText(QRect(sx(20), sy(72), sx(410), sy(20)), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("This file is protected. Please enter its password:"));
}

void Dlg_Input::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // "Finish" is the default button: Enter presses it while it is enabled.
        event->accept();
        finish();
        return;
    case Qt::Key_Escape:
        event->accept();
        cancel();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
