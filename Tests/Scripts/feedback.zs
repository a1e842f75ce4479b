# The feedback panel: a low rating shows the checkmark for a second, a high
# one opens the store's rating page and closes the panel.
platform android
frames 1
tap Splash/SkipButton
tap Onboarding/NextButton
tap Onboarding/NextButton
tap Onboarding/NextButton
tap Menu/SettingsButton
expect shown Settings
expect hidden Settings/FeedbackPanel
tap Settings/FeedbackButton
expect shown Settings/FeedbackPanel
expect shown FeedbackPanel/ContinueButton
expect hidden FeedbackPanel/Checkmark
expect text FeedbackPanel/Title Enjoying Zembrio?
tap FeedbackPanel/Star#2
tap FeedbackPanel/ContinueButton
expect shown FeedbackPanel/Checkmark
expect hidden FeedbackPanel/ContinueButton
wait 0.5
expect shown Settings/FeedbackPanel
wait 0.6
expect hidden Settings/FeedbackPanel
tap Settings/FeedbackButton
expect shown FeedbackPanel/ContinueButton
tap FeedbackPanel/Star#4
tap FeedbackPanel/ContinueButton
expect link market://details?id=
expect hidden Settings/FeedbackPanel
tap Settings/FeedbackButton
tap FeedbackPanel/Star#0
tap FeedbackPanel/CloseButton
expect hidden Settings/FeedbackPanel
tap Settings/BackButton
expect shown Menu
