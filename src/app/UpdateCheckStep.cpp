/*
 * Builds the update check as a start-up step whose closure reads paths and the protocol setting
 * from the service only when it runs, then runs one UpdateCheck.
 */
#include "app/UpdateCheckStep.h"

#include "platform/Folders.h"
#include "service/Service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

std::function<void()> makeUpdateCheckStep(Service &service, UpdateCheck::AskFunction ask, bool *updateStarted)
{
    return [&service, ask = std::move(ask), updateStarted] {
        UpdateCheckInput input;
        input.updateFolder = service.config().updatePath;
        // The folder always ends with a native separator, e.g. /opt/x gives /opt/x/ on Unix.
        input.programFolder =
            QDir::toNativeSeparators(Folders::programFolderFromSystem()) + QDir::separator();
        input.programFileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        input.iniPath = service.config().iniPath;
        input.protocolEnabled = service.operatorSettings().protocolEnabled;
        UpdateCheck check(service.dialogs(), service.protocol(), ask);
        // updateStarted may be null, as in headless runs; the result is then dropped.
        if (check.run(input) == UpdateCheck::Result::UpdateStarted && updateStarted)
            *updateStarted = true;
    };
}
