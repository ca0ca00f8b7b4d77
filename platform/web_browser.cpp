/*
 * Puts the engine module's view inside a widget and drives it: the module's factory is looked up
 * once, the view is made at the first real use, and an address asked for before that waits in
 * waiting_ until startEngine loads it. The view reports back through hooks holding only a guarded
 * pointer, so a deleted control ignores them. Page helpers join the shared prelude, a body and
 * JSON arguments into one script, run it in runScript's nested event loop, and read the map it
 * returns, whose "found" key decides whether a missing form or element throws.
 */
#include "platform/web_browser.h"

#include "platform/browser_address.h"
#include "platform/browser_view.h"
#include "platform/program_modules.h"
#include "platform/runtime_error.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QOpenGLContext>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <unistd.h>
#include <utility>

QT_BEGIN_NAMESPACE
// Qt's own way to set the context that all others share with (the engine
// does the same); there is no public one.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

// Finds forms and elements the same way for every helper; the helper's own
// body follows and reads its arguments from A.
const char* const kPrelude = R"JS(
function form(F) {
  var f = null;
  if (F.index >= 0) f = document.forms[F.index];
  else if (F.name) f = document.forms.namedItem(F.name);
  if (f && !f.tagName) f = f[0];
  return f || null;
}
function find(L) {
  var e = null;
  if (L.kind === 'form') {
    var f = form(L.form);
    if (!f) return null;
    e = f.elements.namedItem(L.name);
    if (e && !e.tagName) e = e[0];
  } else if (L.kind === 'tag') {
    e = document.getElementsByTagName(L.name)[L.index];
  } else if (L.kind === 'named') {
    e = document.getElementsByName(L.name)[0];
  } else if (L.kind === 'link') {
    e = document.links[L.index];
  } else {
    e = document.getElementById(L.name);
  }
  return e || null;
}
function changed(e) {
  e.dispatchEvent(new Event('input', {bubbles: true}));
  e.dispatchEvent(new Event('change', {bubbles: true}));
}
)JS";

// With index -1 the prelude's form() goes by name; an index of 0 or more wins over any name.
QVariantMap formArgs(const DomForm& form) { return {{"index", form.index}, {"name", form.name}}; }

// The strings follow the order of DomElement::Kind (InForm, TagIndex, FirstNamed, Link, Id), since
// the kind's number picks one; find() treats "id", and any string it does not know, as
// getElementById.
QVariantMap elementArgs(const DomElement& e) {
    static const char* const kinds[] = {"form", "tag", "named", "link", "id"};
    return {{"kind", QString::fromLatin1(kinds[int(e.kind)])},
            {"form", formArgs(e.form)},
            {"name", e.name},
            {"index", e.index}};
}

[[noreturn]] void throwMissing() {
    throw RuntimeError(WebBrowserControl::kObjectRequired, QStringLiteral("オブジェクトが必要です。"));
}

QString& moduleProblemText() {
    static QString text;
    return text;
}

// The function-local static does the lookup once per process, in the program's own folder; a null
// result is kept too, so a module that failed to load is never tried again and every control stays
// held.
CreateBrowserView engineModule() {
    static const auto create = reinterpret_cast<CreateBrowserView>(
        ProgramModules::entry(QCoreApplication::applicationDirPath(), QStringLiteral("librarav_webengine.so"),
                              RARAV_BROWSER_VIEW_ENTRY, &moduleProblemText()));
    return create;
}

}  // namespace

namespace WebEngine {

void prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    // The engine hands its pictures to the windows through an OpenGL context
    // that all others share with. Made by the application object, it would
    // load the whole OpenGL driver before the first window shows; an empty
    // one stands in its place until the first page (createSharedContext).
    auto* shared = new QOpenGLContext;
    // The context is only constructed, not created, so no OpenGL driver is loaded yet;
    // createSharedContext later completes this same object.
    qt_gl_set_global_share_context(shared);
    // At exit the global pointer is cleared before the context is deleted, so it never points at a
    // deleted object.
    qAddPostRoutine([] {
        QOpenGLContext* context = QOpenGLContext::globalShareContext();
        qt_gl_set_global_share_context(nullptr);
        delete context;
    });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine ignores its default-encoding setting and guesses the charset
    // of an undeclared page from the user's language: Japanese gives
    // Shift_JIS, as the diary's own pages and the old control expect.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // A --lang already given is left as it is; otherwise --lang=ja is appended, with a space only
    // after other flags, e.g. "--foo" becomes "--foo --lang=ja".
    if (!flags.contains("--lang")) {
        flags += flags.isEmpty() ? "--lang=ja" : " --lang=ja";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
    // The engine's sandbox refuses to start as root and takes the whole
    // program down with it; as root (containers, CI) it runs without one.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// Returns without marking the try when prepare() left no context or the context is already valid;
// after one attempt, even a failed create(), it never tries again.
void createSharedContext() {
    static bool tried = false;
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (tried || !shared || shared->isValid()) return;
    tried = true;
    // As the application object would have made it at its start.
    shared->setScreen(QGuiApplication::primaryScreen());
    shared->setFormat(QSurfaceFormat::defaultFormat());
    shared->create();
}

QString moduleProblem() { return moduleProblemText(); }

}  // namespace WebEngine

// Zero margins let the view fill the control; drops are accepted so that dragEnterEvent reaches a
// held control, which has no page of its own yet.
WebBrowserControl::WebBrowserControl(QWidget* parent, Engine engine) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setAcceptDrops(true);
    if (engine == Engine::Started) startEngine();
}

// started_ is set only once the module is known, so without it the control stays held and keeps
// its waiting address; it is set before the closing Navigate, which would otherwise store the
// address again instead of loading it.
void WebBrowserControl::startEngine() {
    if (started_) return;
    const CreateBrowserView create = engineModule();
    if (!create) return;
    started_ = true;
    WebEngine::createSharedContext();
    BrowserViewHooks hooks;
    // With the control deleted, every hook does nothing, and beforeNavigate lets the navigation go
    // on.
    const QPointer<WebBrowserControl> self(this);
    hooks.beforeNavigate = [self](const QUrl& url) {
        return self && self->BeforeNavigate && self->BeforeNavigate(url.toString());
    };
    hooks.loading = [self](BrowserViewHooks::Loading state, const QString& problem) {
        if (!self) return;
        switch (state) {
        case BrowserViewHooks::Loading::Started:
            self->busy_ = true;
            break;
        case BrowserViewHooks::Loading::Stopped:
            // Stopped, cancelled or replaced: no document to report, and a
            // caller that waits for the next one must not be woken by it.
            self->busy_ = false;
            break;
        case BrowserViewHooks::Loading::Finished:
        case BrowserViewHooks::Loading::Failed:
            self->busy_ = false;
            self->loadProblem_ = problem;
            emit self->DocumentComplete();
            break;
        }
    };
    hooks.openHere = [self](const QString& address) {
        if (self) self->Navigate(address);
    };
    view_ = create(this, &hooks);
    QWidget* shown = view_->widget();
    layout()->addWidget(shown);
    setFocusProxy(shown);
    // Emptied before the load is handed over, so Busy no longer counts it.
    const QString waiting = std::exchange(waiting_, QString());
    Navigate(waiting);
}

void WebBrowserControl::dragEnterEvent(QDragEnterEvent* event) {
    startEngine();
    event->ignore();
}

void WebBrowserControl::Navigate(const QString& target) {
    const QUrl url = BrowserAddress::fromTarget(target);
    // An unusable target is dropped before the held check, so it never replaces an address that
    // waits.
    if (url.isEmpty() || !url.isValid()) return;
    if (!started_) {
        waiting_ = target;
        return;
    }
    const QUrl current = view_->url();
    if (url.isLocalFile() && url.hasFragment() && current.isLocalFile() &&
        url.adjusted(QUrl::RemoveFragment) == current.adjusted(QUrl::RemoveFragment)) {
        // The engine would only scroll within the page it has; the file may
        // have been rewritten since, so load it again at the new anchor.
        const QString fragment = QString::fromUtf8(
            QJsonDocument(QJsonObject{{"f", url.fragment()}}).toJson(QJsonDocument::Compact));
        view_->runScript(QStringLiteral("(function(a){ location.hash = a.f; location.reload(); })(") + fragment +
                             QLatin1Char(')'),
                         nullptr);
        return;
    }
    view_->load(url);
}

// While held, forgetting the address makes Busy false and leaves startEngine nothing to load.
void WebBrowserControl::Stop() {
    if (started_)
        view_->stop();
    else
        waiting_.clear();
}

// Each of these starts a held control first; with no engine module they do nothing.
void WebBrowserControl::GoBack() {
    startEngine();
    if (started_) view_->back();
}

void WebBrowserControl::GoForward() {
    startEngine();
    if (started_) view_->forward();
}

void WebBrowserControl::Refresh() {
    startEngine();
    if (started_) view_->reload();
}

QString WebBrowserControl::LocationURL() const {
    if (!started_) return waiting_.isEmpty() ? QString() : BrowserAddress::fromTarget(waiting_).toString();
    return view_->url().toString();
}

QString WebBrowserControl::LocationName() const { return started_ ? view_->title() : QString(); }

QVariant WebBrowserControl::runScript(const QString& script) {
    struct Answer {
        bool done = false;
        QVariant value;
    };
    // Shared with the callback, so an answer that arrives after a time-out writes into a live
    // object rather than into this frame.
    auto answer = std::make_shared<Answer>();
    startEngine();
    if (!started_)
        throw RuntimeError(kObjectRequired, QStringLiteral("ブラウザを開始できません。") + WebEngine::moduleProblem());
    QPointer<WebBrowserControl> self(this);
    QEventLoop loop;
    // A late callback finds this null and so never quits a loop that is gone.
    QPointer<QEventLoop> waiting(&loop);
    view_->runScript(script, [answer, waiting](const QVariant& v) {
        answer->done = true;
        answer->value = v;
        if (waiting) waiting->quit();
    });
    // The window may be deleted while the loop turns; the loop must then end.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    // When the callback already ran inside runScript, the loop is not entered at all.
    if (!answer->done) {
        QTimer::singleShot(scriptTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // A script whose effect closed the window (a page's close button) has
    // done its work; the page that would answer is gone.
    if (!self) return QVariantMap{{QStringLiteral("found"), true}};
    // Only the timer can have ended the loop here: the callback sets done, and a deleted control
    // returned above.
    if (!answer->done)
        throw RuntimeError(kScriptFailed, QStringLiteral("ページが応答しません。"));
    return answer->value;
}

QVariantMap WebBrowserControl::runHelper(const QString& body, const QVariantMap& args) {
    // The arguments reach the script as one JSON object bound to A, so no value is escaped by
    // hand; e.g. {tag: "INPUT"} ends the script with ({"tag":"INPUT"}).
    const QString json = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(args)).toJson(QJsonDocument::Compact));
    const QString script = QStringLiteral("(function(A){") + QLatin1String(kPrelude) + body + QStringLiteral("})(") +
                           json + QLatin1Char(')');
    const QVariantMap result = runScript(script).toMap();
    // Any answer without a true found, including one that is not an object at all, counts as a
    // missing form or element.
    if (!result.value(QStringLiteral("found")).toBool()) throwMissing();
    return result;
}

QVariantMap WebBrowserControl::runOnElement(const DomElement& element, const QString& body, const QVariantMap& args) {
    QVariantMap all = args;
    // An "el" of the caller's is replaced by the element's locator; the body then runs with e
    // bound to the element.
    all.insert(QStringLiteral("el"), elementArgs(element));
    return runHelper(QStringLiteral("var e = find(A.el); if (!e) return {found: false};") + body, all);
}

int WebBrowserControl::formCount() {
    return runHelper(QStringLiteral("return {found: true, n: document.forms.length};"), {})
        .value(QStringLiteral("n"))
        .toInt();
}

int WebBrowserControl::elementCount(const QString& tag) {
    return runHelper(QStringLiteral("return {found: true, n: document.getElementsByTagName(A.tag).length};"),
                     {{"tag", tag}})
        .value(QStringLiteral("n"))
        .toInt();
}

// Always answers found: true, so a missing form gives false here instead of an exception;
// hasElement does the same.
bool WebBrowserControl::hasForm(const DomForm& form) {
    return runHelper(QStringLiteral("return {found: true, has: form(A.f) !== null};"), {{"f", formArgs(form)}})
        .value(QStringLiteral("has"))
        .toBool();
}

bool WebBrowserControl::hasElement(const DomElement& element) {
    return runHelper(QStringLiteral("return {found: true, has: find(A.el) !== null};"), {{"el", elementArgs(element)}})
        .value(QStringLiteral("has"))
        .toBool();
}

QString WebBrowserControl::tagName(const DomElement& element) {
    return runOnElement(element, QStringLiteral("return {found: true, v: e.tagName};"))
        .value(QStringLiteral("v"))
        .toString();
}

QString WebBrowserControl::value(const DomElement& element) {
    // No value property gives "", and any other value is turned into text, so the answer is always
    // a string.
    return runOnElement(element, QStringLiteral("return {found: true, v: String(e.value === undefined ? '' : e.value)};"))
        .value(QStringLiteral("v"))
        .toString();
}

void WebBrowserControl::setValue(const DomElement& element, const QString& value) {
    runOnElement(element, QStringLiteral("e.value = A.v; changed(e); return {found: true};"), {{"v", value}});
}

bool WebBrowserControl::isChecked(const DomElement& element) {
    return runOnElement(element, QStringLiteral("return {found: true, v: !!e.checked};"))
        .value(QStringLiteral("v"))
        .toBool();
}

void WebBrowserControl::setChecked(const DomElement& element, bool checked) {
    runOnElement(element, QStringLiteral("e.checked = A.v; changed(e); return {found: true};"), {{"v", checked}});
}

bool WebBrowserControl::selectOptionByText(const DomElement& element, const QString& text) {
    // An element with no options list counts as an empty one and answers false; only the first
    // option with exactly that text is chosen.
    return runOnElement(element, QStringLiteral(R"JS(
var options = e.options || [];
for (var i = 0; i < options.length; ++i) {
  if (options[i].text === A.t) { e.selectedIndex = i; changed(e); return {found: true, v: true}; }
}
return {found: true, v: false};)JS"),
                        {{"t", text}})
        .value(QStringLiteral("v"))
        .toBool();
}

void WebBrowserControl::click(const DomElement& element) {
    runOnElement(element, QStringLiteral("e.click(); return {found: true};"));
}

void WebBrowserControl::submit(const DomForm& form) {
    // The prototype's submit is called because a form control named "submit" would hide the form's
    // own method.
    runHelper(QStringLiteral("var f = form(A.f); if (!f) return {found: false};"
                             "HTMLFormElement.prototype.submit.call(f); return {found: true};"),
              {{"f", formArgs(form)}});
}

QList<DomLink> WebBrowserControl::links() {
    const QVariantList list = runHelper(QStringLiteral(R"JS(
var out = [];
for (var i = 0; i < document.links.length; ++i) {
  var a = document.links[i];
  out.push({href: a.href, host: a.hostname || '', text: a.textContent || ''});
}
return {found: true, links: out};)JS"),
                                        {})
                                  .value(QStringLiteral("links"))
                                  .toList();
    // Each entry becomes a DomLink in page order; a key the page left out becomes "".
    QList<DomLink> result;
    for (const QVariant& v : list) {
        const QVariantMap m = v.toMap();
        result.append({m.value(QStringLiteral("href")).toString(), m.value(QStringLiteral("host")).toString(),
                       m.value(QStringLiteral("text")).toString()});
    }
    return result;
}
