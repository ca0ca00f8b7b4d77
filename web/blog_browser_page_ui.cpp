/*
 * Serves the BlogPage calls through the built-in browser window's control, turning each
 * BlogElement into a DomElement. DocumentComplete is counted in completions_. Each action that
 * starts a load (navigate, click, submit) first copies that count into mark_, and
 * waitDocumentComplete succeeds once the count has moved past it, so a load that ends before the
 * wait starts still counts.
 */
#include "web/blog_browser_page.h"

#include "platform/runtime_error.h"
#include "platform/web_browser.h"
#include "web/frm_browser.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// Each kind maps to the DOM lookup of the same meaning; any other value gives a default
// DomElement.
DomElement dom(const BlogElement& e) {
    switch (e.kind) {
    case BlogElement::Kind::InForm: return DomElement::inForm(DomForm::at(e.form), e.name);
    case BlogElement::Kind::TagIndex: return DomElement::byTag(e.name, e.index);
    case BlogElement::Kind::FirstNamed: return DomElement::firstNamed(e.name);
    case BlogElement::Kind::Link: return DomElement::link(e.index);
    }
    return {};
}

}  // namespace

BrowserBlogPage::BrowserBlogPage(frmBrowser* browser) : browser_(browser) {
    connect(browser->WebBrowser, &WebBrowserControl::DocumentComplete, this, [this] { ++completions_; });
}

// browser_ turns null once the window is destroyed, so every call then throws instead of using a
// control that is gone.
WebBrowserControl& BrowserBlogPage::control() {
    if (!browser_) throw RuntimeError(WebBrowserControl::kObjectRequired, QStringLiteral("ブラウザがありません。"));
    return *browser_->WebBrowser;
}

void BrowserBlogPage::stop() { control().Stop(); }

void BrowserBlogPage::navigate(const QString& address) {
    mark_ = completions_;
    control().Navigate(address);
}

// Example: mark 3 and count 4 on entry skip the loop and return true with mark 4. With the count
// still at 3, the loop runs until the next completion or the timeout, and an unchanged count after
// that means the timeout ended it. Either way a second wait needs a new load.
bool BrowserBlogPage::waitDocumentComplete() {
    if (completions_ == mark_) {
        QEventLoop loop;
        connect(&control(), &WebBrowserControl::DocumentComplete, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (completions_ == mark_) return false;
    mark_ = completions_;
    return true;
}

QString BrowserBlogPage::loadProblem() { return control().LoadProblem(); }

QString BrowserBlogPage::locationURL() { return control().LocationURL(); }
int BrowserBlogPage::formCount() { return control().formCount(); }
bool BrowserBlogPage::hasElement(const BlogElement& element) { return control().hasElement(dom(element)); }

void BrowserBlogPage::setValue(const BlogElement& element, const QString& value) {
    control().setValue(dom(element), value);
}

void BrowserBlogPage::setChecked(const BlogElement& element, bool checked) {
    control().setChecked(dom(element), checked);
}

void BrowserBlogPage::selectOptionByText(const BlogElement& element, const QString& text) {
    control().selectOptionByText(dom(element), text);
}

void BrowserBlogPage::click(const BlogElement& element) {
    mark_ = completions_;
    control().click(dom(element));
}

void BrowserBlogPage::submit(int form) {
    mark_ = completions_;
    control().submit(DomForm::at(form));
}

QList<BlogLink> BrowserBlogPage::links() {
    QList<BlogLink> result;
    for (const DomLink& link : control().links()) result.append({link.href, link.host});
    return result;
}
