/*
 * CUPS backend for tests: keeps every job it receives instead of printing it.
 *
 * Device URI: spoolex-raw:<absolute folder>
 * For job N it writes, into that folder:
 *   job_N.prn   the job's bytes exactly as submitted (raw queue, no filters)
 *   job_N.info  KEY=VALUE lines: job, user, title, copies, options
 * Both files appear by rename, job_N.info first, so a reader that sees
 * job_N.prn sees complete files.
 *
 * CUPS calls a backend as: job-id user title copies options [file]
 * and without arguments to list the devices it offers.
 *
 * Written in C rather than shell: a shell backend starts half a dozen
 * programs per job, and the test printer must not be what limits how fast
 * jobs drain.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int copy_all(int in, int out, long long *total)
{
    char buffer[65536];
    for (;;) {
        ssize_t got = read(in, buffer, sizeof buffer);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(out, buffer + done, (size_t)(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return -1;
            }
            done += put;
        }
        *total += got;
    }
}

int main(int argc, char **argv)
{
    if (argc == 1) {
        puts("direct spoolex-raw \"Unknown\" \"Spoolex job capture\"");
        return 0;
    }
    if (argc < 6 || argc > 7) {
        fputs("Usage: spoolex-raw job-id user title copies options [file]\n", stderr);
        return 1;
    }
    const char *uri = getenv("DEVICE_URI");
    const char *dir = uri && strncmp(uri, "spoolex-raw:", 12) == 0 ? uri + 12 : "";
    /* Collapse the URI's leading slashes into one. */
    while (dir[0] == '/' && dir[1] == '/')
        ++dir;
    struct stat folder;
    if (!*dir || stat(dir, &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        fprintf(stderr, "ERROR: spoolex-raw: output folder '%s' does not exist\n", dir);
        return 1; /* CUPS_BACKEND_FAILED */
    }

    const char *job = argv[1];
    char data_tmp[4096], info_tmp[4096], data_path[4096], info_path[4096];
    snprintf(data_tmp, sizeof data_tmp, "%s/.job_%s.prn.part", dir, job);
    snprintf(info_tmp, sizeof info_tmp, "%s/.job_%s.info.part", dir, job);
    snprintf(data_path, sizeof data_path, "%s/job_%s.prn", dir, job);
    snprintf(info_path, sizeof info_path, "%s/job_%s.info", dir, job);

    int in = argc == 7 ? open(argv[6], O_RDONLY) : STDIN_FILENO;
    int out = open(data_tmp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    long long bytes = 0;
    if (in < 0 || out < 0 || copy_all(in, out, &bytes) != 0 || close(out) != 0) {
        fprintf(stderr, "ERROR: spoolex-raw: cannot copy job %s\n", job);
        return 1;
    }
    FILE *info = fopen(info_tmp, "w");
    if (!info ||
        fprintf(info, "job=%s\nuser=%s\ntitle=%s\ncopies=%s\noptions=%s\n", job, argv[2], argv[3], argv[4],
                argv[5]) < 0 ||
        fclose(info) != 0) {
        fprintf(stderr, "ERROR: spoolex-raw: cannot write job %s info\n", job);
        return 1;
    }
    chmod(data_tmp, 0644);
    chmod(info_tmp, 0644);
    if (rename(info_tmp, info_path) != 0 || rename(data_tmp, data_path) != 0)
        return 1;
    fprintf(stderr, "INFO: spoolex-raw: kept job %s (%lld bytes)\n", job, bytes);
    return 0;
}
