#include "platform/prompts.h"
#include "platform/prompts_qt.h"

#include <QApplication>
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Answers the next input dialog once its event loop runs.
void onNextInputDialog(std::function<void(QInputDialog*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

}  // namespace

// Cancel, the close box and an emptied OK: the plain box answers "" to all
// three, the other form tells the cancels from the empty answer.
TEST(QtPrompterInput, TellsACancelFromAnEmptyAnswer) {
    struct Case {
        const char* name;
        std::function<void(QInputDialog*)> act;
        std::optional<QString> answer;
    };
    const Case cases[] = {
        {"Cancel", [](QInputDialog* d) { d->reject(); }, std::nullopt},
        {"close box", [](QInputDialog* d) { d->close(); }, std::nullopt},
        {"emptied OK",
         [](QInputDialog* d) {
             d->setTextValue(QString());
             d->accept();
         },
         QString()},
        {"default kept", [](QInputDialog* d) { d->accept(); }, QStringLiteral("既定〜¥🍣")},
    };
    Prompts::QtPrompter prompter;
    const QString preset = QStringLiteral("既定〜¥🍣");
    for (const Case& c : cases) {
        onNextInputDialog(c.act);
        EXPECT_EQ(c.answer, prompter.inputOrCancel(QStringLiteral("名前"), Prompts::kDefaultTitle, preset)) << c.name;
        onNextInputDialog(c.act);
        EXPECT_EQ(c.answer.value_or(QString()), prompter.input(QStringLiteral("名前"), Prompts::kDefaultTitle, preset))
            << c.name;
    }
}

// A notice stays on the screen while the caller goes on: the work it tells
// of (a rebuild serving the window it was asked from) is not held until its
// OK. Asked again while shown, it is not shown twice.
TEST(QtPrompterNotice, ShowsWithoutWaitingAndOnlyOnce) {
    Prompts::QtPrompter prompter;
    const QString text = QStringLiteral("データベースを更新しています。終わるまでお待ちください。");
    auto boxes = [&text] {
        QList<QMessageBox*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text() == text) out << box;
        return out;
    };
    int ranMeanwhile = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ranMeanwhile] { ++ranMeanwhile; });
    ticker.start(1);
    prompter.notice(text, Prompts::vbExclamation, QStringLiteral("Quillby"));
    prompter.notice(text, Prompts::vbExclamation, QStringLiteral("Quillby"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_FALSE(boxes()[0]->isModal());
    EXPECT_EQ(boxes()[0]->icon(), QMessageBox::Warning);
    QElapsedTimer waited;
    waited.start();
    while (ranMeanwhile < 3 && !waited.hasExpired(5000)) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(ranMeanwhile, 3);
    ASSERT_EQ(boxes().size(), 1);
    QPointer<QMessageBox> box = boxes()[0];
    box->button(QMessageBox::Ok)->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}
