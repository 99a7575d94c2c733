"""Named checks of one test program: every failure is reported, then the closing line."""


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def run(self, name, function, *args):
        try:
            function(*args)
            self.passed += 1
            print("PASS", name)
        except Exception as error:  # noqa: BLE001 - every failure is reported
            self.failed += 1
            print("FAIL", name)
            print(error)

    def finish(self):
        print("%d passed, %d failed" % (self.passed, self.failed))
        return 1 if self.failed else 0
