#include "shell/web/tapplication.h"

#include "modes/errors.h"
#include "shell/common/programtitle.h"
#include "shell/web/tform1.h"

#include <emscripten.h>

TApplication* Application = nullptr;
bool RequireDerivedFormResource = false;

EM_JS(void, kruhyReload, (), {
    location.reload();
});

TApplication::TApplication()
    : m_title(TitleFromProgramPath(KRUHY_PROGRAM_FILE))
    , m_restart([] { kruhyReload(); })
{
    Application = this;
}

TApplication::~TApplication()
{
    m_forms.clear();
    Application = nullptr;
}

// The dialog is made at once, so that an error of the start can be reported.
void TApplication::Initialize()
{
    m_report = std::make_unique<ErrorReport>();
}

void TApplication::CreateForm(TForm1*& reference)
{
    reference = m_forms.emplace_back(std::make_unique<TForm1>()).get();
    try {
        reference->ReadLayout("TFORM1");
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

// After a failed start the report is open and its answer ends the program.
void TApplication::Run()
{
    if (m_startupFailed)
        return;
    if (m_mainForm)
        m_mainForm->Show();
    else
        Terminate();
}

void TApplication::Terminate()
{
    m_terminated = true;
}

void TApplication::HandleException(const std::string& message)
{
    if (m_reporting) {
        end();
        return;
    }
    m_reporting = true;
    m_report->show(m_title, ExceptionReportText(message), [this](bool ignore) { reportAnswered(ignore); });
}

void TApplication::reportAnswered(bool ignore)
{
    if (!ignore || m_startupFailed) {
        end();
        return;
    }
    m_reporting = false;
}

void TApplication::showChanges()
{
    if (m_mainForm && !m_ended)
        m_mainForm->paint();
}

// The page stays as the program left it, with its drawing, and says in its own words that the program
// has ended, with a button that loads it again.
void TApplication::end()
{
    if (m_ended)
        return;
    m_ended = true;
    Terminate();
    if (m_mainForm)
        m_mainForm->end();
    const int notice = page::createElement(0, "p", "ended");
    page::setAttribute(notice, "role", "status");
    const int text = page::createElement(notice, "span", "");
    page::setText(text, "Program sa skončil.");
    const int restart = page::createElement(notice, "button", "restart");
    page::setAttribute(restart, "type", "button");
    page::setText(restart, "Spustiť znova");
    page::listen(restart, "click", &m_restart);
    page::focus(restart);
}
