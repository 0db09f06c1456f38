"""What the explaining run of switch_checker may say about an accepted file:
warnings for learners (and the note that counts those not shown), never an
error."""
import re

WARNING_LINE = re.compile(rb"in\.txt(:\d+:\d+: warning|: note): ")


def warnings_only(stderr):
    return all(WARNING_LINE.match(line) for line in stderr.splitlines())
