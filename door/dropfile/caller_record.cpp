// The one caller record of the run.
#include "dropfile/caller_record.h"

CallerRecord Caller;
