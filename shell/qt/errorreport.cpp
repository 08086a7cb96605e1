#include "shell/qt/errorreport.h"

#include "shell/common/windowplacement.h"
#include "shell/qt/modaldialoghint.h"
#include "shell/qt/screenfactor.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// The widest a line of the message may be, in pixels, before the layout breaks it.
constexpr int widestLine = 480;
// The text stands this far right of the icon, as in the toolkit's own message boxes.
constexpr int iconSpacing = 13;

// The screen that the dialog opens on: its parent's, or for a dialog without a parent the one under
// the pointer.
QScreen* screenForDialog(const QWidget* dialog)
{
    if (const QWidget* parent = dialog->parentWidget())
        return parent->screen();
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return QGuiApplication::primaryScreen();
}

// What the window system adds around the dialog: its own frame where the platform knows it before the
// dialog is shown, and at least that of the program's windows on the screen, which the window manager
// has framed already.
QSize windowFrame(QWidget* dialog)
{
    dialog->winId();
    const QMargins margins = dialog->windowHandle()->frameMargins();
    QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window != dialog && window->isVisible())
            frame = frame.expandedTo(window->frameGeometry().size() - window->size());
    return frame;
}

// What the window system puts around a window that it has framed, in device pixels of the window's
// screen, as whole pixels as the window system gives them; nothing before it has framed it.
QMargins ownFrame(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    if (!handle || !handle->handle() || !handle->screen())
        return {};
    return handle->handle()->frameMargins() * handle->screen()->handle()->devicePixelRatio();
}

// The frame around the dialog in device pixels: its own where the window system has framed it, and at
// least that of the program's windows that it has framed already.
QMargins deviceFrame(QWidget* dialog)
{
    dialog->winId();
    QMargins frame = ownFrame(dialog);
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window == dialog || !window->isVisible())
            continue;
        const QMargins other = ownFrame(window);
        frame = QMargins(std::max(frame.left(), other.left()), std::max(frame.top(), other.top()),
                         std::max(frame.right(), other.right()), std::max(frame.bottom(), other.bottom()));
    }
    return frame;
}

// The dialog's fixed size, whole in the desktop's own pixels on X11. There a compositor may count X11
// windows in pixels of its own, at the desktop's scale, while the clients scale themselves (KWin through
// Xwayland, at 150 %). It makes a window of fixed size a row taller than the window's size hints allow;
// where that size is not a whole number of its pixels (the dialog's 100 rows), it then, under load, keeps
// showing the dialog's first, unpainted frame for seconds although the dialog has painted. Elsewhere the
// size is the layout's.
QSize wholeOnDesktop(QSize size, const QScreen* screen)
{
    if (QGuiApplication::platformName() != u"xcb")
        return size;
    const int factor = qRound(screen->devicePixelRatio());
    const double scale = desktopScale(screen);
    return {wholeAtScale(size.width(), factor, scale), wholeAtScale(size.height(), factor, scale)};
}

// A dialog of a fixed size offers the window system's title, system menu and close box, but neither
// minimising nor maximising: it is put away by answering it.
constexpr Qt::WindowFlags dialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

} // namespace

ErrorReport::ErrorReport(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent, dialogFlags)
{
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);

    auto* icon = new QLabel;
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                        .pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    icon->setAccessibleName(QStringLiteral("Error"));

    // The message may hold whatever the user typed: it is shown as it stands, never as markup, and a
    // NUL as its symbol. It reads like a label on the window's background, in the window's text colour.
    QString shown = text;
    shown.replace(QChar(u'\0'), QChar(NulSymbol));
    m_text = new QTextEdit;
    m_text->setObjectName(QStringLiteral("message"));
    m_text->setAcceptRichText(false);
    m_text->setUndoRedoEnabled(false);
    m_text->document()->setDocumentMargin(0);
    m_text->setPlainText(shown);
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->viewport()->setAutoFillBackground(false);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
    m_text->setPalette(palette);
    // A screen reader reads an alert's text from its labels or, failing those, from its description:
    // the message is the alert's description, so that it is read out whole as the dialog opens.
    setAccessibleDescription(shown);

    m_ok = new QPushButton(QStringLiteral("&OK"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    if (style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, this)) {
        m_ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, this));
        m_cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, this));
    }
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The order is the program's own, OK first, whatever order the desktop's button boxes use.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addItem(new QSpacerItem(iconSpacing, 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1, 2, 1);
    grid->addWidget(m_text, 0, 2);
    grid->addLayout(buttons, 3, 2);

    setTabOrder(m_text, m_ok);
    setTabOrder(m_ok, m_cancel);
    fitToScreen();
    placeOnScreen();
    m_ok->setFocus();
}

// Over its window where there is room, and whole within the work area of its screen, the frame that
// the window system adds included; where it would reach past an edge, it moves the least inside. It is
// reckoned in the screen's device pixels, in which the window system gives the frames' extents, and the
// client area is placed at the logical point nearest to that, on the side that keeps the frame inside.
// A compositor that places windows itself (Wayland) takes no place from the program.
void ErrorReport::placeOnScreen()
{
    const QScreen* screen = screenForDialog(this);
    const qreal ratio = screen->devicePixelRatio();
    // The toolkit keeps a screen's corner where it is and scales from there.
    const QPoint origin = screen->geometry().topLeft();
    const auto toDevice = [&](QPoint logical) { return origin + (logical - origin) * ratio; };
    const auto scaled = [&](int logical) { return qRound(logical * ratio); };
    const QRect available = screen->availableGeometry();
    const QPoint areaCorner = toDevice(available.topLeft());
    const ScreenRectangle area{areaCorner.x(), areaCorner.y(), scaled(available.width()), scaled(available.height())};
    const QMargins extents = deviceFrame(this);
    const ScreenSize frame{scaled(width()) + extents.left() + extents.right(),
                           scaled(height()) + extents.top() + extents.bottom()};
    std::optional<ScreenRectangle> over;
    if (const QWidget* parent = parentWidget()) {
        const QWidget* window = parent->window();
        const QMargins around = ownFrame(window);
        const QPoint client = toDevice(window->geometry().topLeft());
        over = ScreenRectangle{client.x() - around.left(), client.y() - around.top(),
                               scaled(window->width()) + around.left() + around.right(),
                               scaled(window->height()) + around.top() + around.bottom()};
    }
    const ScreenPoint place = placeDialog(area, frame, over);
    const auto logical = [&](int corner, int extent, int lowest, int highest, int axisOrigin) {
        int value = axisOrigin + qRound((corner + extent - axisOrigin) / ratio);
        const auto frameAt = [&](int candidate) { return axisOrigin + scaled(candidate - axisOrigin) - extent; };
        if (frameAt(value) > highest && frameAt(value - 1) >= lowest)
            --value;
        else if (frameAt(value) < lowest && frameAt(value + 1) <= highest)
            ++value;
        return value;
    };
    setGeometry(QRect(QPoint(logical(place.x, extents.left(), area.left, area.right() - frame.width, origin.x()),
                             logical(place.y, extents.top(), area.top, area.bottom() - frame.height, origin.y())),
                      size()));
}

// Sizes the message to its longest line, up to widestLine, and the dialog to the message; where that
// would reach past the screen, the message gets the room that is left and a scroll bar.
void ErrorReport::fitToScreen()
{
    const QSize room = screenForDialog(this)->availableGeometry().size() - windowFrame(this);
    // What the dialog adds around the message, found with a message area of a known size.
    constexpr int probe = 1000;
    m_text->setFixedSize(probe, probe);
    layout()->activate();
    const QSize around = layout()->totalSizeHint() - QSize(probe, probe);

    // Measured on a copy of the text, which lays it out whole at once; the text area's own document
    // lays out a long text a piece at a time, and its size is that of the pieces done so far.
    const std::unique_ptr<QTextDocument> document(m_text->document()->clone());
    document->setDefaultFont(m_text->font());
    document->setTextWidth(-1);
    const int longestLine = static_cast<int>(std::ceil(document->idealWidth()));
    int width = std::max(1, std::min({longestLine, widestLine, room.width() - around.width()}));
    document->setTextWidth(width);
    int height = static_cast<int>(std::ceil(document->size().height()));
    const int highest = std::max(1, room.height() - around.height());
    const bool scrolls = height > highest;
    int scrollBar = 0;
    if (scrolls) {
        scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_text->verticalScrollBar());
        width = std::max(1, std::min(width, room.width() - around.width() - scrollBar));
        height = highest;
    }
    m_text->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_text->setFixedSize(width + scrollBar, height);
    layout()->activate();
    setFixedSize(wholeOnDesktop(layout()->totalSizeHint(), screenForDialog(this)));
}

// A dialog with a parent is marked as that window's modal dialog once it is shown, before it is first
// drawn, so that a compositor which places windows when they are first drawn places it over its parent.
void ErrorReport::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    if (visible && parentWidget() && !m_markedModal) {
        m_markedModal = true;
        ModalDialogHint::apply(windowHandle());
    }
}

// As in the toolkit's message boxes, the accelerator of OK works without Alt: the message takes no typing.
void ErrorReport::keyPressEvent(QKeyEvent* event)
{
    const auto commands = Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier;
    if (event->key() == Qt::Key_O && !(event->modifiers() & commands)) {
        m_ok->animateClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ErrorReport::askToIgnore(const QString& title, const QString& text, QWidget* parent)
{
    ErrorReport dialog(title, text, parent);
    return dialog.exec() == QDialog::Accepted;
}
