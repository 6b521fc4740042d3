"""The boot language comes from the installer's registry value, read by
running `reg`; a fake `reg` on PATH stands in for it."""

import unittest

import harness
from e2e_case import ShellTestCase

KEY = "HKCU\\Software\\pelko\\Pelko-quorel"


def reg_reply(value):
    return "\r\nHKEY_CURRENT_USER\\Software\\pelko\\Pelko-quorel\r\n    Installer Language    REG_SZ    %s\r\n\r\n" % value


class BootLanguageTest(ShellTestCase):
    def test_the_registry_value_gives_the_boot_language(self):
        cases = [
            (harness.fake_reg_script(output=reg_reply("1065")), "fa"),
            (harness.fake_reg_script(output=reg_reply("1033")), "en"),
            (harness.fake_reg_script(output=reg_reply("1025")), "ar"),
            # The whole output counts, past a NUL byte too.
            (harness.fake_reg_script(output="\0" + reg_reply("1065")), "fa"),
            # The value is missing: reg only complains on standard error.
            (harness.fake_reg_script(stderr="ERROR: The system was unable to find the specified registry key or value.\r\n",
                                     code=1), ""),
        ]
        for reg, lang in cases:
            with self.subTest(lang=lang):
                run = self.start_shell(reg=reg)
                probe = run.wait_report("probe")
                self.assertEqual(probe["boot_lang"], lang)
                # One candidate key: the identifier's second part and the product name.
                self.assertEqual(run.reg_calls(), [["query", KEY, "/v", "Installer Language"]])
                run.stop()


if __name__ == "__main__":
    unittest.main()
