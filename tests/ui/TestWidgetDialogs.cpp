/*
 * Drives the WidgetDialogs boxes and UpdateTipDialog as real modal widgets. A polling timer is
 * armed before each blocking call; it finds the modal once it is visible and presses a button or
 * Escape from inside the modal's nested event loop. The test then compares the returned answer
 * with the title, text and captions that the callback recorded. Data rows cover each message kind
 * and the text input. One case runs a Service cycle against a ServiceFixture to check a tick that
 * arrives while a box is open. The callbacks capture locals by reference, so each must run before
 * its blocking call returns.
 */
#include "jobs/ServiceFixture.h"

#include "ui/UpdateTipDialog.h"
#include "ui/WidgetDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>

namespace {

// Runs `onOpen` with the next modal dialog as soon as it is shown (from the dialog's own nested
// event loop, as an operator's click would arrive).
QTimer *whenModalOpens(std::function<void(QWidget *)> onOpen)
{
    // The timer has no parent and deletes itself once it has fired. A caller that stops waiting
    // must delete it, as tickWhileBoxOpen does through a QPointer.
    auto *timer = new QTimer;
    // Polls every 10 ms instead of firing once, because the modal only becomes active after the
    // blocking call has entered its event loop.
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, onOpen = std::move(onOpen)] {
        QWidget *modal = QApplication::activeModalWidget();
        // Keeps polling until a modal exists and is shown; a modal that is still being set up is
        // skipped on this tick.
        if (!modal || !modal->isVisible())
            return;
        // Stopped before onOpen runs, so a nested event loop started by onOpen cannot deliver
        // another timeout and run onOpen a second time.
        timer->stop();
        timer->deleteLater();
        onOpen(modal);
    });
    timer->start();
    return timer;
}

QPushButton *buttonWithText(QWidget *dialog, const QString &text)
{
    // Matches the caption exactly, including the & mnemonic marker, which is why the rows pass
    // "&Ja" rather than "Ja". Returns nullptr when no button matches.
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

// The service's boxes as real dialogs: what the operator reads and presses, and the polling
// tick that arrives while a box of a cycle is open.
class TestWidgetDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the message kind, the buttons offered, the caption to press (empty means
    // Escape), and the expected title, captions and returned button.
    void messageBox_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("press"); // caption of the button pressed; empty: Escape
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("answer");
        const int yesNo = int(DialogButton::Yes | DialogButton::No);
        QTest::newRow("warning notice") << int(MessageKind::Warning) << int(DialogButton::Ok) << "OK"
                                        << "Warnung" << QStringList{"OK"} << int(DialogButton::Ok);
        QTest::newRow("error notice") << int(MessageKind::Error) << int(DialogButton::Ok) << "OK"
                                      << "Fehler" << QStringList{"OK"} << int(DialogButton::Ok);
        QTest::newRow("information") << int(MessageKind::Information) << int(DialogButton::Ok) << "OK"
                                     << "Informationen" << QStringList{"OK"} << int(DialogButton::Ok);
        QTest::newRow("question, yes")
            << int(MessageKind::Confirmation) << yesNo << "&Ja"
            << "Bestätigen" << QStringList{"&Ja", "&Nein"} << int(DialogButton::Yes);
        QTest::newRow("question, no") << int(MessageKind::Confirmation) << yesNo << "&Nein"
                                      << "Bestätigen" << QStringList{"&Ja", "&Nein"} << int(DialogButton::No);
        QTest::newRow("question, Escape: the safe answer")
            << int(MessageKind::Confirmation) << yesNo << ""
            << "Bestätigen" << QStringList{"&Ja", "&Nein"} << int(DialogButton::No);
        QTest::newRow("plain box: application title")
            << int(MessageKind::Plain) << int(DialogButton::Ok) << "OK"
            << "MERIDAN Druckservice für FastReport" << QStringList{"OK"} << int(DialogButton::Ok);
    }
    void messageBox()
    {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(QString, press);
        QFETCH(QString, title);
        QFETCH(QStringList, captions);
        QFETCH(int, answer);
        WidgetDialogs dialogs;
        QString seenTitle, seenText;
        QStringList seenCaptions;
        // Registered before showMessage, which blocks until the box closes. The callback reads the
        // box while it is open and then closes it, which lets showMessage return.
        whenModalOpens([&](QWidget *box) {
            seenTitle = box->windowTitle();
            // The static_cast relies on the modal being the QMessageBox that showMessage opens.
            seenText = static_cast<QMessageBox *>(box)->text();
            for (QAbstractButton *button : static_cast<QMessageBox *>(box)->buttons())
                seenCaptions.append(button->text());
            if (press.isEmpty())
                QTest::keyClick(box, Qt::Key_Escape);
            else
                buttonWithText(box, press)->click();
        });
        const DialogButton result = dialogs.showMessage(MessageKind(kind), QStringLiteral("Zeile 1\nZeile 2"),
                                                        DialogButtons(buttons));
        QCOMPARE(int(result), answer);
        QCOMPARE(seenTitle, title);
        QCOMPARE(seenText, QStringLiteral("Zeile 1\nZeile 2"));
        // Both lists are sorted so that the comparison ignores the order in which the box lays out
        // its buttons.
        seenCaptions.sort();
        captions.sort();
        QCOMPARE(seenCaptions, captions);
    }

    void inputDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("OK takes the edited text") << true << "VERSAND"
                                                  << "VERSAND";
        QTest::newRow("Abbrechen keeps the pre-filled text") << false << "VERSAND"
                                                             << "LAGER";
    }
    void inputDialog()
    {
        QFETCH(bool, accept);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        WidgetDialogs dialogs;
        QString prompt;
        // Reads the prompt label, replaces the pre-filled text, then presses OK or Abbrechen.
        // findChild returns the first match, so the dialog is taken to hold one QLabel and one
        // QLineEdit.
        whenModalOpens([&](QWidget *dialog) {
            prompt = dialog->findChild<QLabel *>()->text();
            dialog->findChild<QLineEdit *>()->setText(typed);
            buttonWithText(dialog, accept ? QStringLiteral("OK") : QStringLiteral("Abbrechen"))->click();
        });
        // value is both input and output: it goes in pre-filled as LAGER and, per the rows, is
        // overwritten only when the dialog is accepted. The return value tells whether it was
        // accepted.
        QString value = QStringLiteral("LAGER");
        QCOMPARE(dialogs.inputText(QStringLiteral("Abteilung"), QStringLiteral("Name der Abteilung:"), value),
                 accept);
        QCOMPARE(value, result);
        QCOMPARE(prompt, QStringLiteral("Name der Abteilung:"));
    }

    // A box opened by a cycle runs a nested event loop: the timer's ticks arrive, and the mark
    // that a cycle is in progress keeps a second cycle (and a second box) out.
    void tickWhileBoxOpen()
    {
        SPOOLEX_NEED_MARIADB();
        ServiceFixture fixture;
        QString why;
        QVERIFY2(fixture.setUp(&why), qPrintable(why));
        fixture.addDepartment(QStringLiteral("LAGER"));
        // Two delivery notes and no form-print program: the cycle tells the operator in a box.
        const int first = fixture.insertJob({0, "LAGER", 1, 1, QDateTime(QDate(2018, 12, 24), QTime(8, 0))});
        fixture.insertJob({0, "LAGER", 2, 1, QDateTime(QDate(2018, 12, 24), QTime(8, 1))});

        WidgetDialogs dialogs;
        ServiceEnvironment environment;
        // All paths lead into the fixture's temporary folder, so the service reads nothing outside
        // it.
        environment.arguments = {QStringLiteral("/K=") + fixture.folder() + QStringLiteral("/KELVOR"),
                                 QStringLiteral("/U=MEIER")};
        environment.folders.commonDocuments = fixture.folder() + QStringLiteral("/common");
        environment.folders.windows = fixture.folder();
        environment.folders.program = fixture.folder();
        // A fixed clock keeps the time the service sees constant across the cycle.
        FixedClock clock(QDateTime(QDate(2018, 12, 24), QTime(9, 0)));
        Service service(environment, dialogs, clock);
        QVERIFY(service.start());
        // The service's own timer is stopped, so only the explicit tick() calls below start
        // cycles.
        service.timer().stop();

        int boxes = 0;
        int nestedBoxes = 0;
        // onBox re-arms a fresh whenModalOpens with itself after each box, so every box of the
        // cycle gets answered. It has to be a named std::function to refer to itself.
        std::function<void(QWidget *)> onBox;
        QPointer<QTimer> waiting;
        onBox = [&](QWidget *box) {
            ++boxes;
            if (boxes == 1) {
                // The next tick, while the first box is still open.
                QSignalSpy refreshed(&service, &Service::queueRefreshed);
                service.tick();
                // Counts the visible QMessageBox windows while the first box is up. A count of
                // exactly one means the nested tick opened no second box.
                const QWidgetList windows = QApplication::topLevelWidgets();
                nestedBoxes = int(std::count_if(windows.begin(), windows.end(), [](QWidget *w) {
                    return qobject_cast<QMessageBox *>(w) && w->isVisible();
                }));
                QCOMPARE(refreshed.count(), 0);
                QVERIFY(service.cycleInProgress());
            }
            auto *messageBox = qobject_cast<QMessageBox *>(box);
            QVERIFY2(messageBox,
                     qPrintable(box->metaObject()->className() + QStringLiteral(" ") + box->windowTitle()));
            // Presses whichever button comes first in buttons(), to close the box and let the
            // cycle go on.
            messageBox->buttons().first()->click();
            // Re-armed for the next box. waiting always tracks the latest timer, so that timer can
            // be deleted when no further box appears.
            waiting = whenModalOpens(onBox);
        };
        waiting = whenModalOpens(onBox);
        service.tick();
        // The last re-armed timer never sees a modal once the cycle has ended, so it is deleted
        // here. If it already deleted itself, the QPointer is null and the delete does nothing.
        delete waiting.data();
        QVERIFY(!service.cycleInProgress());
        QCOMPARE(nestedBoxes, 1);
        // Each job got one box and one completion, not two.
        QCOMPARE(fixture.row(first).value(QStringLiteral("PRINTSTATUS")).toInt(), 2);
        QCOMPARE(boxes, 2);
    }

    // Checks the fixed layout of UpdateTipDialog by object name, then calls ask() twice: Escape
    // must give false, and clicking btnJa must give true.
    void updateTipDialog()
    {
        UpdateTipDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("TDlgShowUpdateTip"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Hinweise zum Update"));
        QCOMPARE(dialog.size(), QSize(725, 348));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblUpdateText"))->text(),
                 QStringLiteral("Es gibt eine neuere Programmversion im Update-Ordner!\n"
                                "Soll Ihre Programmversion jetzt automatisch aktualisiert werden?"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblUpdateEmpfehlung"))->text(),
                 QStringLiteral("Wählen Sie \"Ja\", um das Update durchzuführen (Empfohlen)."));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("panUpdateFuss"))->text(),
                 QStringLiteral("Einzelheiten bitte der jeweiligen Update-Beschreibung entnehmen."));
        auto *yes = dialog.findChild<QPushButton *>(QStringLiteral("btnJa"));
        QCOMPARE(yes->text(), QStringLiteral("&Ja"));
        QVERIFY(yes->isDefault());
        QCOMPARE(yes->size(), QSize(135, 60));

        // Each whenModalOpens is armed before the static ask() call, because ask() blocks until
        // the dialog closes.
        whenModalOpens([](QWidget *shown) { QTest::keyClick(shown, Qt::Key_Escape); });
        QVERIFY(!UpdateTipDialog::ask(nullptr));
        whenModalOpens(
            [](QWidget *shown) { shown->findChild<QPushButton *>(QStringLiteral("btnJa"))->click(); });
        QVERIFY(UpdateTipDialog::ask(nullptr));
    }
};

QTEST_MAIN(TestWidgetDialogs)
#include "TestWidgetDialogs.moc"
