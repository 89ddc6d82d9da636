"""End-to-end tests of the built velmo, played as its users play it.

Run one scenario inside desktop_session.sh:
    velmo_e2e.py --velmo BUILD/app/velmo --examples SOURCE/examples --out OUTDIR SCENARIO

The program is started as a user starts it, quizzes are opened through File > Apri and its file
dialog by keyboard, and everything the test knows about the window it reads from the
accessibility bus, as a screen reader does. A screenshot of each step goes into OUTDIR.
"""

import argparse
import os
import pathlib
import re
import shutil
import sys
import time
import traceback

from desktop import Desktop, Failure, check, describe, descendants, find, showing, states_of
import look

# The record-format quiz writer in tools/.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import make_record_quiz  # noqa: E402

TITLE = "VELMO  2002 - gli autori di VELMO"
X_TITLE = "^VELMO  2002 - gli autori di VELMO$"
# Longer than the desktop's double-click interval (Qt's 400 ms where no desktop sets one).
DOUBLE_CLICK_SECONDS = 0.6
SUMMARY = "LE DOMANDE DI QUESTO QUIZ SONO TERMINATE.\nPERCENTUALE DI RISPOSTE ESATTE: {}%."
TALLY = re.compile(r"Risposte (esatte|errate)(: -?\d+)?")
COUNTDOWN = re.compile(r"Tempo(: .*)?")


class Velmo(Desktop):
    """The player's window as its accessibility tree shows it."""

    title = TITLE  # the window title, which a time factor changes

    def main(self):
        return self.window("frame", self.title)

    def group(self, title):
        main = self.main()
        node = find(main, "panel", title) if main else None
        check(node is not None, f"no group {title!r} in the window")
        return node

    def question(self):
        return find(self.group("Domanda:"), "label").name

    def answers(self):
        """The answers on screen, by name."""
        return [n.name for n in self.answer_nodes() if showing(n)]

    def answer_nodes(self):
        return [n for n in descendants(self.group("Domanda:")) if n.getRoleName() == "radio button"]

    def answer(self, name):
        for node in self.answer_nodes():
            if node.name == name and showing(node):
                return node
        raise Failure(f"no answer {name!r} on screen; answers: {self.answers()}")

    def checked(self):
        return [n.name for n in self.answer_nodes() if "checked" in states_of(n)]

    def buttons(self):
        """The push buttons on screen under the answers, by name."""
        group = self.group("Domanda:")
        return [n.name for n in descendants(group) if n.getRoleName() == "push button"
                and showing(n)]

    def button(self, name):
        node = find(self.group("Domanda:"), "push button", name, showing)
        check(node is not None, f"no button {name!r} on screen; buttons: {self.buttons()}")
        return node

    def verdict(self):
        return find(self.group("Correzione:"), "label").name

    def tallies(self):
        main = self.main()
        return [n.name for n in descendants(main)
                if n.getRoleName() == "label" and TALLY.fullmatch(n.name)]

    def countdown(self):
        """The countdown's name while it is on screen, else None."""
        node = find(self.main(), "label", COUNTDOWN)
        check(node is not None, "no countdown label in the window")
        return node.name if showing(node) else None

    def picture(self):
        # (A label while it holds no picture.)
        node = find(self.group("Immagini:"), None, "Immagine")
        check(node is not None, "no picture in the window")
        return node.description if showing(node) else None

    def message_box(self):
        """The program's message box on screen: (its node, its text), or None."""
        for role in ("alert", "dialog"):
            box = self.window(role, "VELMO")
            if box is not None:
                texts = [n.name for n in descendants(box)
                         if n.getRoleName() == "label" and n.name]
                return box, "\n".join(texts)
        return None

    # What a user does.

    def start_window(self, *args):
        self.start(*args)
        self.wait("the main window on the accessibility bus", self.main)
        self.focus_window(f"^{re.escape(self.title)}$")
        self.wait("the main window to be active", lambda: "active" in states_of(self.main()))

    def open_by_menu(self, path, name):
        """File > Apri by its access keys, then the file typed into the dialog."""
        self.key("alt+f")
        self.wait("the File menu open", lambda: find(self.main(), "menu item", "Apri", showing))
        self.key("a")
        self.choose_in_dialog(path, name)

    def choose_in_dialog(self, path, name):
        dialog = self.wait("the file dialog", lambda: self.window("dialog", "Apri"))
        self.wait_focus("text", "Nome del file:")
        self.shot(f"dialog-{name}")
        self.key("ctrl+a")
        self.type(path)
        self.key("Return")
        self.wait("the file dialog to close", lambda: not showing(dialog))

    def judge(self, confirm_by_mouse=True):
        if confirm_by_mouse:
            self.click(self.button("Conferma la risposta"))
        else:
            self.key("alt+o")
        self.wait_focus("push button", "Nuova domanda")
        # A press of "Nuova domanda" within the double-click interval of the Confirm is taken
        # for the second half of a double click and ignored: go on as a pupil does, after
        # reading the correction.
        time.sleep(DOUBLE_CLICK_SECONDS)

    def expect_question(self, text, answers):
        self.wait_equal("the question", self.question, text)
        self.wait_equal("the answers", self.answers, answers)
        check(self.checked() == [], f"answers checked at a new question: {self.checked()}")
        self.wait_focus("radio button", answers[0])
        check(self.buttons() == ["Conferma la risposta"], f"buttons: {self.buttons()}")

    def expect_tallies(self, right, wrong):
        self.wait_equal("the tallies", self.tallies,
                        [f"Risposte esatte: {right}", f"Risposte errate: {wrong}"])


# The line-format sample "storia.vlm", question by question: text, answers, the answer chosen and
# what the correction says then.
STORIA = [
    ("In quale città si trova il Colosseo?", ["Roma", "Firenze", "Venezia", "Napoli"],
     "Roma", "ESATTO"),
    ("Qual è la forma dell\u2019Italia sulla carta geografica?", ["Un cerchio", "Uno stivale"],
     "Un cerchio", "Uno stivale"),
    ("Chi scoprì l\u2019America nel 1492?",
     ["Marco Polo", "Amerigo Vespucci", "Cristoforo Colombo", "Giulio Cesare",
      "Napoleone Bonaparte"], "Cristoforo Colombo", "ESATTO"),
    ("Garibaldi & i Mille partirono da Quarto: in che anno?", ["Nel 1848", "Nel 1860", "Nel 1915"],
     "Nel 1860", "ESATTO"),
    ("Roma fu fondata, secondo la leggenda, nel 753 a.C.: è vero?", ["Vero", "Falso"],
     "Vero", "ESATTO"),
    ("Qual è il fiume più lungo d\u2019Italia?", ["Il Po", "Il Tevere", "L\u2019Arno"],
     "Il Tevere", "Il Po"),
]

# Nodes that group or hold other controls and are not read on their own.
CONTAINERS = {"filler", "menu bar", "popup menu"}


def unnamed_controls(lines_root):
    """Controls on screen in the main window without a name, as 'role (states)' texts."""
    unnamed = []
    for node in descendants(lines_root):
        role = node.getRoleName()
        if role in CONTAINERS or not showing(node):
            continue
        if not node.name.strip():
            unnamed.append(describe(node))
    return unnamed


def line_quiz(v, args):
    """A line-format sample played to its summary, answers clicked with the mouse."""
    v.start_window()
    v.wait_focus("push button", "Apri un nuovo quiz")
    check(v.picture() == "Immagine di apertura di VELMO", f"start picture: {v.picture()!r}")
    v.shot("start")
    v.open_by_menu(os.path.join(args.examples, "storia.vlm"), "storia")

    right = wrong = 0
    for number, (text, answers, chosen, verdict) in enumerate(STORIA, 1):
        v.expect_question(text, answers)
        if number == 1:
            check(v.picture() == "colosseo.bmp", f"picture of question 1: {v.picture()!r}")
            check(v.countdown() is None, f"a countdown in a line-format quiz: {v.countdown()}")
            # The dump holds the question and its answers as a screen reader reads them.
            tree = v.dump("tree-question")
            for line in [f"label {text!r}", *(f"radio button {a!r}" for a in answers)]:
                check(any(row.strip().startswith(line) for row in tree),
                      f"the tree dump lacks {line}")
            unnamed = unnamed_controls(v.main())
            check(not unnamed, "controls without a name:\n" + "\n".join(unnamed))
        v.click(v.answer(chosen))
        v.wait_equal("the checked answer", v.checked, [chosen])
        v.shot(f"question{number}")
        v.judge(confirm_by_mouse=True)
        v.wait_equal("the correction", v.verdict, verdict)
        if verdict == "ESATTO":
            right += 1
        else:
            wrong += 1
        v.expect_tallies(right, wrong)
        check(v.buttons() == ["Nuova domanda"], f"buttons after the judgement: {v.buttons()}")
        v.shot(f"verdict{number}")
        v.click(v.button("Nuova domanda"))

    summary = SUMMARY.format(right * 100 // (right + wrong))
    v.wait_equal("the summary", v.question, summary)
    v.wait_focus("label", summary)
    check("Conferma la risposta" not in v.buttons(), f"buttons at the end: {v.buttons()}")
    v.expect_tallies(right, wrong)
    v.shot("summary")


def write_record_quiz(path, answer_seconds):
    """Two record-format questions judged in mode "A"; the second must be answered within
    `answer_seconds`."""
    record = make_record_quiz.record
    return str(make_record_quiz.write_quiz(path, {
        1: record("Quanto fa 2+2?", ["3", "4", "5"], 2, mode="A"),
        2: record("Qual è la capitale della Francia?", ["Lione", "Parigi"], 2, mode="A",
                  answer_seconds=answer_seconds),
    }))


def record_timed(v, args):
    """A record-format quiz whose second question has a 4-second answer that runs out."""
    quiz = write_record_quiz(os.path.join(v.work_dir, "tempo.vlm"), 4)
    v.start_window()
    v.shot("start")
    v.open_by_menu(quiz, "tempo")
    v.expect_question("Quanto fa 2+2?", ["3", "4", "5"])
    check(v.countdown() is None, f"a countdown on an untimed answer: {v.countdown()}")
    v.click(v.answer("4"))
    v.shot("question1")
    v.judge(confirm_by_mouse=True)
    v.wait_equal("the correction", v.verdict, "RISPOSTA ESATTA")
    v.expect_tallies(1, 0)
    v.shot("verdict1")

    # The timed answer: the countdown counts down on screen while the first answer keeps the
    # focus, and the time runs out with no answer chosen.
    v.click(v.button("Nuova domanda"))
    v.expect_question("Qual è la capitale della Francia?", ["Lione", "Parigi"])
    seen = []

    def time_left():
        value = v.countdown()
        if value and value not in seen:
            seen.append(value)
        return value not in (None, "Tempo: 0")

    v.wait("the countdown to show the time left", time_left)
    v.shot("countdown")
    v.wait_focus("radio button", "Lione")
    v.wait("the time to run out", lambda: not time_left() and v.countdown() is None)
    v.wait_equal("the correction", v.verdict, "IL TEMPO E' SCADUTO")
    left = [int(value.split(": ")[1]) for value in seen if value != "Tempo: 0"]
    check(left and all(0 < n <= 4 for n in left) and left == sorted(left, reverse=True),
          f"the countdown showed {seen}")
    print("the countdown showed", ", ".join(seen))
    v.expect_tallies(1, 1)
    v.wait_focus("push button", "Nuova domanda")
    v.shot("timed-out")
    v.key("Return")
    v.wait_equal("the summary", v.question, SUMMARY.format(50))
    v.wait_focus("label", SUMMARY.format(50))
    v.shot("summary")


def failed_open(v, args):
    """A picture chosen as a quiz: one clear message, nothing half-shown, and the next quiz
    opens as usual."""
    picture = os.path.join(v.work_dir, "foto.vlm")
    shutil.copyfile(os.path.join(args.examples, "Immagini", "cane.jpg"), picture)
    v.start_window()
    v.wait_focus("push button", "Apri un nuovo quiz")
    v.shot("start")
    v.key("alt+a")  # the access key of "&Apri un nuovo quiz"
    v.choose_in_dialog(picture, "foto")
    box, text = v.wait("the message box", v.message_box)
    check(text == "Il file «foto.vlm» non è un quiz: è un'immagine JPEG. Un'immagine si mostra "
                  "scrivendo il suo nome in una domanda del quiz: apri il file del quiz, non "
                  "l'immagine.", f"message: {text!r}")
    v.shot("message")
    v.key("Return")
    v.wait("the message box to close", lambda: not showing(box))
    v.wait("the main window to be active again", lambda: "active" in states_of(v.main()))
    # Empty and disabled, each still named by its number.
    check(v.answers() == [f"Risposta {i}, vuota" for i in range(1, 6)],
          f"answers after the failed open: {v.answers()}")
    check(all("enabled" not in states_of(n) for n in v.answer_nodes()), "answers left enabled")
    check(v.buttons() == [], f"buttons after the failed open: {v.buttons()}")
    check(v.picture() is None, f"a picture after the failed open: {v.picture()!r}")
    check(v.tallies() == ["Risposte esatte", "Risposte errate"], f"tallies: {v.tallies()}")
    v.shot("after-message")

    v.open_by_menu(os.path.join(args.examples, "animali.vlm"), "animali")
    v.expect_question("Quale animale vedi nella figura?", ["Un gatto", "Un cane", "Un cavallo"])
    v.shot("next-quiz")


def esci(v, args):
    """File > Esci ends the program in the middle of a timed answer, with the about box open."""
    quiz = write_record_quiz(os.path.join(v.work_dir, "lungo.vlm"), 600)
    v.start_window(quiz)  # as a file manager starts it
    v.expect_question("Quanto fa 2+2?", ["3", "4", "5"])
    v.shot("question1")
    v.click(v.answer("3"))
    v.judge(confirm_by_mouse=False)
    v.wait_equal("the correction", v.verdict, "4")
    v.shot("verdict1")
    v.key("Return")
    v.expect_question("Qual è la capitale della Francia?", ["Lione", "Parigi"])
    v.wait("the countdown", v.countdown)
    v.shot("countdown")
    v.key("alt+i")
    v.wait("the about box", lambda: v.window("dialog", "Informazioni VELMO")
           or v.window("frame", "Informazioni VELMO"))
    v.shot("about")
    v.focus_window(X_TITLE)
    v.key("alt+f")
    v.wait("the File menu open", lambda: find(v.main(), "menu item", "Esci", showing))
    v.shot("menu")
    v.key("e")
    status = v.wait_exit()
    check(status == 0, f"exit status {status}")


def keyboard(v, args):
    """A quiz played with the keyboard alone: the tab order, access keys, Space and Enter on
    buttons, arrows between answers."""
    v.start_window()
    v.wait_focus("push button", "Apri un nuovo quiz")
    v.shot("start")
    # Space on the start button opens the dialog; Escape leaves it and the window goes on.
    v.key("space")
    dialog = v.wait("the file dialog", lambda: v.window("dialog", "Apri"))
    v.key("Escape")
    v.wait("the file dialog to close", lambda: not showing(dialog))
    v.wait("the main window to be active again", lambda: "active" in states_of(v.main()))
    v.wait("a control with the focus", v.focused)
    v.shot("after-cancel")

    v.open_by_menu(os.path.join(args.examples, "storia.vlm"), "storia")
    text, answers, _, _ = STORIA[0]
    v.expect_question(text, answers)
    # Arrows move through the answers, checking the one reached, and stop at the ends.
    for key, focus in (("Down", "Firenze"), ("Down", "Venezia"), ("Right", "Napoli"),
                       ("Down", "Napoli"), ("Up", "Venezia"), ("Left", "Firenze")):
        v.key(key)
        v.wait_focus("radio button", focus)
        v.wait_equal(f"the answer checked after {key}", v.checked, [focus])
    v.shot("arrows")
    # The answers are one stop of the tab order, entered at the checked one; then Confirm.
    v.key("Tab")
    v.wait_focus("push button", "Conferma la risposta")
    v.key("Tab")
    v.wait_focus("radio button", "Firenze")
    v.key("shift+Tab")
    v.wait_focus("push button", "Conferma la risposta")
    # From Confirm, Down reaches the first answer; Space on Confirm judges.
    v.key("Down")
    v.wait_focus("radio button", "Roma")
    v.wait_equal("the answer checked", v.checked, ["Roma"])
    v.key("Tab", "space")
    v.wait_focus("push button", "Nuova domanda")
    v.wait_equal("the correction", v.verdict, "ESATTO")
    v.expect_tallies(1, 0)
    v.shot("judged-by-space")
    time.sleep(DOUBLE_CLICK_SECONDS)
    # Tab goes from "Nuova domanda" to the checked answer and back.
    v.key("Tab")
    v.wait_focus("radio button", "Roma")
    v.key("shift+Tab")
    v.wait_focus("push button", "Nuova domanda")
    # Enter on "Nuova domanda".
    v.key("Return")
    text, answers, _, _ = STORIA[1]
    v.expect_question(text, answers)

    # Confirm by its access key without an answer: the warning is closed with Enter and the
    # focus is back where it was.
    v.key("alt+o")
    box, message = v.wait("the warning", v.message_box)
    check(message == "Scegli una risposta!", f"warning: {message!r}")
    v.shot("warning")
    v.key("Return")
    v.wait("the warning to close", lambda: not showing(box))
    v.wait_focus("radio button", "Un cerchio")
    v.key("Down", "alt+o")
    v.wait_equal("the correction", v.verdict, "ESATTO")
    v.expect_tallies(2, 0)
    # "&Nuova domanda" by its access key.
    v.key("alt+n")
    for number in (3, 4):
        text, answers, chosen, verdict = STORIA[number - 1]
        v.expect_question(text, answers)
        # The first answer has the focus; Space checks it, Down checks the next one.
        v.key(*(["Down"] * answers.index(chosen) or ["space"]))
        v.wait_equal("the answer checked", v.checked, [chosen])
        v.key("alt+o")
        v.wait_equal("the correction", v.verdict, verdict)
        v.key("Return")
    # "&Vero" and "&Falso" carry access keys of their own.
    text, answers, _, _ = STORIA[4]
    v.expect_question(text, answers)
    v.key("alt+f")
    v.wait("the File menu open", lambda: find(v.main(), "menu item", "Apri", showing))
    v.key("Escape", "Escape")
    v.wait("the File menu closed", lambda: not find(v.main(), "menu item", "Apri", showing))
    v.key("alt+v")
    v.wait_equal("the answer checked by its access key", v.checked, ["Vero"])
    v.shot("access-key")
    v.key("alt+o")
    v.wait_equal("the correction", v.verdict, "ESATTO")
    v.key("Return")
    text, answers, _, _ = STORIA[5]
    v.expect_question(text, answers)
    v.key("space")
    v.wait_equal("the answer checked by Space", v.checked, ["Il Po"])
    v.key("alt+o")
    v.wait_equal("the correction", v.verdict, "ESATTO")
    v.key("Return")
    v.wait_equal("the summary", v.question, SUMMARY.format(100))
    v.wait_focus("label", SUMMARY.format(100))
    v.shot("summary")


def blank_answers(v, args):
    """A record whose answers 4 and 5 are blanks marked present, in a run with a time factor:
    the blank answers are named for a screen reader, and the title shows the factor."""
    quiz = str(make_record_quiz.write_quiz(os.path.join(v.work_dir, "vuote.vlm"), {
        1: make_record_quiz.record("Qual è la capitale d'Italia?",
                                   ["Roma", "Milano", "Torino", "", ""], 1, mode="A"),
    }))
    v.title = TITLE + " (tempo ×1,5)"
    v.start_window("--tempo", "1,5", quiz)
    v.wait_equal("the answers", v.answers,
                 ["Roma", "Milano", "Torino", "Risposta 4, vuota", "Risposta 5, vuota"])
    check(unnamed_controls(v.main()) == [], f"unnamed: {unnamed_controls(v.main())}")
    v.shot("blank-answers")


def start_look(v, args):
    """The start window looks as its reference picture does."""
    v.start_window()
    v.park_mouse()
    v.wait_focus("push button", "Apri un nuovo quiz")
    look.check_window(v, X_TITLE, args.reference, os.path.join(v.out_dir, "start-window"))


SCENARIOS = {f.__name__: f for f in
             (line_quiz, record_timed, failed_open, esci, keyboard, blank_answers, start_look)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--velmo", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--reference")
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    shutil.rmtree(args.out, ignore_errors=True)
    v = Velmo(args.velmo, args.out, os.path.join(args.out, "work"))
    try:
        SCENARIOS[args.scenario](v, args)
    except Failure as failure:
        v.dump("tree-at-failure")
        print(f"FAIL {args.scenario}: {failure}", file=sys.stderr)
        print(f"screenshots and the tree are in {args.out}", file=sys.stderr)
        return 1
    except Exception:  # noqa: BLE001 - a broken test must fail with its trace, not hang
        traceback.print_exc()
        v.dump("tree-at-failure")
        return 1
    finally:
        v.stop()
    print(f"PASS {args.scenario}; screenshots in {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
