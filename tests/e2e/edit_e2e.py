"""End-to-end tests of the built velmo-edit, used as a teacher uses it.

Run one scenario inside desktop_session.sh:
    edit_e2e.py --edit BUILD/edit/velmo-edit --examples SOURCE/examples --out OUTDIR SCENARIO

The editor is started on a copy of a sample; fields are found by the names a screen reader
reads, keys go in through the X server, and the file on disk is compared byte for byte.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import traceback

from desktop import Desktop, Failure, check, find, showing
from velmo_e2e import Velmo

PROGRAM = "Editor dei quiz VELMO"


def title(name, modified):
    return re.compile(re.escape(name) + (r"\*" if modified else "") + " — " + PROGRAM)


class Editor(Desktop):
    def main(self, name, modified):
        return self.wait(f"the window of {name} (modified: {modified})",
                         lambda: self.window("frame", title(name, modified)))

    def field(self, label):
        return self.wait(f"the field {label!r}",
                         lambda: find(self.any_main(), "text", label, showing))

    def any_main(self):
        return self.window("frame", re.compile(".* — " + PROGRAM))

    def ask(self):
        """The question about unsaved changes, once it is on screen."""
        return self.wait("the question about unsaved changes",
                         lambda: self.window("dialog", PROGRAM)
                         or self.window("alert", PROGRAM))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def start_on_copy(e, args, sample):
    path = os.path.join(e.work_dir, sample)
    shutil.copyfile(os.path.join(args.examples, sample), path)
    os.chmod(path, 0o644)
    e.start(path)
    e.main(sample, False)
    e.focus_window(PROGRAM)
    return path


def change_question(e, label, text):
    """Clicks the field, types the text in place of its own and leaves the field."""
    e.click(e.field(label))
    e.key("ctrl+a")
    e.type(text)
    e.key("Tab")


def change_save_undo(e, args):
    """One question changed and saved changes one line of the file; undone and saved, the file
    is the original again."""
    path = start_on_copy(e, args, "storia.vlm")
    original = read(path)
    change_question(e, "Domanda", "Dove si trova il Colosseo?")
    e.main("storia.vlm", True)
    e.shot("changed")
    e.key("ctrl+s")
    e.main("storia.vlm", False)
    before, after = original.split(b"\r\n"), read(path).split(b"\r\n")
    check(len(before) == len(after), f"{len(before)} lines became {len(after)}")
    differing = [i for i, (a, b) in enumerate(zip(before, after)) if a != b]
    check(differing == [0], f"lines changed: {differing}")
    check(after[0] == b"Dove si trova il Colosseo?", f"the first line is {after[0]!r}")
    e.key("ctrl+z")
    e.main("storia.vlm", True)
    e.key("ctrl+s")
    e.main("storia.vlm", False)
    check(read(path) == original, "undone and saved, the file is not the original")
    e.shot("undone")
    e.key("ctrl+q")
    e.wait_exit()


def quit_unsaved(choice):
    def scenario(e, args):
        path = start_on_copy(e, args, "verifica.vlm")
        original = read(path)
        change_question(e, "Risposta 1", "Torino")
        e.main("verifica.vlm", True)
        e.key("ctrl+q")
        dialog = e.ask()
        e.shot("asked")
        button = find(dialog, "push button", choice, showing)
        check(button is not None, f"no button {choice!r} in the question")
        e.click(button)
        if choice == "Annulla":
            e.main("verifica.vlm", True)
            check(read(path) == original, "the file changed although nothing was saved")
            e.focus_window(PROGRAM)  # no window manager gives it back
            e.key("ctrl+q")
            e.click(find(e.ask(), "push button", "Non salvare", showing))
            e.wait_exit()
            check(read(path) == original, "the file changed although nothing was saved")
            return
        status = e.wait_exit()
        check(status == 0, f"the editor ended with status {status}")
        saved = read(path)
        if choice == "Salva":
            check(saved != original and b"Torino" in saved, "Salva did not write the change")
            check(len(saved) == len(original), "the record changed size")
        else:
            check(saved == original, "Non salvare changed the file")

    scenario.__name__ = "quit_" + choice.lower().replace(" ", "_")
    return scenario


def text_of(node):
    return node.queryText().getText(0, -1)


class TryOut(Velmo):
    """The player's window that "Prova" shows over the editor, in the editor's own process."""

    def __init__(self, editor, title):
        super().__init__(editor.program, editor.out_dir, editor.work_dir)
        self.process = editor.process
        self.title = title


def record_from_nothing(e, args):
    """A record quiz made from nothing: one question with a picture and a timed answer. A picture
    that is not there is marked on its field until the name is mended; saved, velmo-check finds
    nothing in the file and the player plays it; "Prova" plays the question with its countdown
    in the player's window over the editor, and Esci there returns to the editor."""
    shutil.copyfile(os.path.join(args.examples, "Immagini", "cane.jpg"),
                    os.path.join(e.work_dir, "cane.jpg"))
    path = os.path.join(e.work_dir, "tempo.vlm")
    e.start()
    e.main("Senza titolo", False)
    e.focus_window(PROGRAM)
    e.key("ctrl+n")
    dialog = e.wait("the choice of format", lambda: e.window("dialog", "Nuovo quiz"))
    e.key("Down")
    e.shot("format")
    e.key("Return")
    e.wait("the choice of format to close", lambda: not showing(dialog))
    e.focus_window(PROGRAM)
    e.key("ctrl+Return")
    e.wait_equal("the new question", lambda: text_of(e.field("Domanda")), "Nuova domanda")
    check(find(e.any_main(), "check box", "Risposta a tempo", showing) is not None,
          "the form has no timed answer: the new quiz is not a record quiz")
    change_question(e, "Domanda", "Quanto fa 2+2?")
    e.key("ctrl+s")
    saving = e.wait("the save dialog", lambda: e.window("dialog", "Salva il quiz come"))
    e.wait_focus("text", "Nome del file:")
    e.key("ctrl+a")
    e.type(path)
    e.key("Return")
    e.wait("the save dialog to close", lambda: not showing(saving))
    e.main("tempo.vlm", False)

    # Pictures are looked up once the name is typed, beside the quiz file.
    change_question(e, "Immagine", "gatto.jpg")
    e.wait("a warning on the picture", lambda: "gatto.jpg" in e.field("Immagine").description)
    e.shot("warned")
    change_question(e, "Immagine", "cane.jpg")
    e.wait_equal("the warning on the picture", lambda: e.field("Immagine").description, "")
    e.click(find(e.any_main(), "check box", "Risposta a tempo", showing))
    seconds = find(e.any_main(), "spin button", "Secondi per rispondere", showing)
    e.click(seconds)
    e.key("ctrl+a")
    e.type("20")
    e.key("Tab")
    e.main("tempo.vlm", True)
    e.key("ctrl+s")
    e.main("tempo.vlm", False)
    saved = read(path)
    check(b"cane.jpg" in saved, "the picture is not in the file")
    e.shot("saved")

    checked = subprocess.run([args.check, path], capture_output=True, text=True)
    print("velmo-check:", checked.stdout.strip() or "(nothing)", checked.stderr.strip())
    check(checked.returncode == 0, f"velmo-check ended with {checked.returncode}: "
          f"{checked.stdout}{checked.stderr}")

    # Prova: the question with its countdown, in the player's window over the editor.
    e.key("F5")
    tryout = TryOut(e, "Prova della domanda 1 — tempo.vlm")
    tryout.wait("the try-out window", tryout.main)
    # No window manager gives the new window the focus.
    tryout.focus_window("^Prova della domanda 1")
    tryout.expect_question("Quanto fa 2+2?", ["Prima risposta", "Seconda risposta"])
    tryout.wait("the countdown", lambda: tryout.countdown() not in (None, "Tempo: 0"))
    check(tryout.picture() is not None, "the picture does not show in the try-out")
    e.shot("tryout-countdown")
    e.key("alt+f")
    tryout.wait("the File menu of the try-out",
                lambda: find(tryout.main(), "menu item", "Esci", showing))
    check(find(tryout.main(), "menu item", "Apri") is None, "the try-out can open a file")
    e.key("e")
    e.wait("the try-out window to close", lambda: tryout.main() is None)
    e.main("tempo.vlm", False)
    check(e.process.poll() is None, "the editor ended with the try-out")
    check(read(path) == saved, "the try-out changed the file")
    e.shot("back")
    e.focus_window(PROGRAM)
    e.key("ctrl+q")
    check(e.wait_exit() == 0, "the editor did not end cleanly")

    # The player plays the saved quiz.
    player = Velmo(args.velmo, os.path.join(e.out_dir, "player"), e.work_dir)
    try:
        player.start_window(path)
        player.expect_question("Quanto fa 2+2?", ["Prima risposta", "Seconda risposta"])
        player.wait("the countdown", lambda: player.countdown() not in (None, "Tempo: 0"))
        player.click(player.answer("Prima risposta"))
        player.judge()
        player.wait_equal("the correction", player.verdict, "RISPOSTA ESATTA")
        player.shot("played")
    finally:
        player.stop()


SCENARIOS = {f.__name__: f for f in
             (change_save_undo, quit_unsaved("Salva"), quit_unsaved("Non salvare"),
              quit_unsaved("Annulla"), record_from_nothing)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--edit", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--velmo", help="the player, for the scenarios that play what was made")
    parser.add_argument("--check", help="velmo-check, for the scenarios that check what was made")
    parser.add_argument("--out", required=True)
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    shutil.rmtree(args.out, ignore_errors=True)
    e = Editor(args.edit, args.out, os.path.join(args.out, "work"))
    try:
        SCENARIOS[args.scenario](e, args)
    except Failure as failure:
        e.dump("tree-at-failure")
        print(f"FAIL {args.scenario}: {failure}", file=sys.stderr)
        print(f"screenshots and the tree are in {args.out}", file=sys.stderr)
        return 1
    except Exception:  # noqa: BLE001 - a broken test must fail with its trace, not hang
        traceback.print_exc()
        e.dump("tree-at-failure")
        return 1
    finally:
        e.stop()
    print(f"PASS {args.scenario}; screenshots in {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
