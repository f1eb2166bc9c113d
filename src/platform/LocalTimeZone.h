#pragma once

namespace LocalTimeZone {

// While TZ is unset, the C library looks at /etc/localtime again at every conversion to or from
// local time: a file-system look-up for each date-time read from the database, a tenth of a queue
// refresh. Naming that same file in TZ (":/etc/localtime", which Qt reads as the system zone too)
// makes it read the file once per run; an operator's own TZ is left alone. Call first thing in
// main, before any thread starts. A change of the machine's time zone then takes a restart.
void readOncePerRun();

} // namespace LocalTimeZone
