// switch_checker's scanner without its parser: reads the named file and asks
// for tokens until the end, as the parser would, and prints how many there
// were. The benchmarks time it against switch_checker to tell the parser's
// share of the time.
#include <cstdio>

int file_lex(void);
extern FILE *file_in;

int main(int argc, char *argv[])
{
    if (argc != 2 || (file_in = fopen(argv[1], "r")) == nullptr) {
        fprintf(stderr, "usage: switch_scan FILE\n");
        return 1;
    }
    long tokens = 0;
    while (file_lex() != 0)
        tokens++;
    printf("%ld tokens\n", tokens);
    return 0;
}
