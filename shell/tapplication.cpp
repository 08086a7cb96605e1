#include "tapplication.h"

#include "errorreport.h"
#include "errors.h"
#include "tform1.h"

#include <QIcon>

#include <cstdlib>

TApplication* Application = nullptr;
bool RequireDerivedFormResource = false;

namespace {

// Settings the toolkit reads when it starts. Positions and sizes are pixels as they stand, so it must
// not scale for the screen. Frames are small and come every 10 ms: sending them through the X
// connection is cheaper than a shared-memory image, whose reuse makes every paint wait for the server.
int& withToolkitSettings(int& argc)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_XCB_NO_MITSHM", "1");
    return argc;
}

constexpr int startupFailureStatus = 217;

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(withToolkitSettings(argc), argv)
    , m_title(TitleFromProgramPath(argc > 0 ? argv[0] : ""))
{
    Application = this;
}

// The windows go before the window system that shows them.
TApplication::~TApplication()
{
    m_forms.clear();
    Application = nullptr;
}

QString TApplication::TitleFromProgramPath(std::string_view path)
{
    const auto separator = path.find_last_of("/\\:");
    std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void TApplication::Initialize()
{
    // One icon of six sizes; the window system picks the size it needs.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/MAINICON/%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
}

void TApplication::CreateForm(TForm1*& reference)
{
    reference = m_forms.emplace_back(std::make_unique<TForm1>()).get();
    try {
        reference->ReadLayout(QStringLiteral(":/TFORM1"));
    } catch (...) {
        m_forms.pop_back();
        reference = nullptr;
        m_startupFailed = true;
        reportErrors([] { throw; });
        return;
    }
    if (!m_mainForm)
        m_mainForm = reference;
}

int TApplication::Run()
{
    if (m_startupFailed)
        return startupFailureStatus;
    if (m_mainForm)
        m_mainForm->show();
    return exec();
}

void TApplication::Terminate()
{
    m_terminated = true;
    quit();
}

void TApplication::HandleException(const std::string& message)
{
    if (m_reporting)
        std::_Exit(0);
    m_reporting = true;
    const bool ignore = askToIgnore(m_title, QString::fromStdString(ExceptionReportText(message)));
    if (!ignore)
        std::_Exit(0);
    m_reporting = false;
}
