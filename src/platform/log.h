// log.h -- the program's diagnostic log.
#ifndef ORBITSHARD_LOG_H
#define ORBITSHARD_LOG_H

#include <cstdio>

extern const char LOG_FILE_NAME[];   // the diagnostic log, in the current directory
extern FILE *log_stream;             // start-up messages, notices, failed saves ("stderr.txt")

#endif
