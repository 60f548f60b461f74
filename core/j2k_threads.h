#pragma once

// Worker threads OpenJPEG may use inside one J2K encode. Its code blocks are coded independently
// and collected in a fixed order, so the code stream does not depend on the count.
// 0 (the default) means one thread per processor.
int J2kEncoderThreads();
void SetJ2kEncoderThreads(int threads);
