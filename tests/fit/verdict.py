"""The end of every check here: each fault on a line of its own, a line of figures, and the exit
status, 1 where anything is wrong."""


def verdict(wrong, prefix, summary):
    for w in wrong:
        print(prefix + w)
    print(summary)
    return 1 if wrong else 0
