/*
 * what() and abortText() both give the wording "Operation abgebrochen".
 */
#include "sql/SilentAbort.h"

SilentAbort::SilentAbort() : std::runtime_error("Operation abgebrochen") {}

QString SilentAbort::abortText()
{
    return QStringLiteral("Operation abgebrochen");
}
