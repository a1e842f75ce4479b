# A saved translation outlives a restart: record, translate, save, start
# again, and play the recording from the top row of the history. The
# headless runner's random numbers are seeded, so the phrase is the same on
# every run.
frames 1
tap Splash/SkipButton
restart
frames 1
tap Menu/SpeakButton
mic Tests/Data/voice2s.wav
tap Translator/MicrophoneButton
wait 2
tap Translator/MicrophoneButton
wait 12.1
expect shown SpeakTranslationResult
expect text SpeakTranslationResult/TranslateText That's my spot on the sofa.
tap SpeakTranslationResult/SaveButton
wait 0.1
expect shown Menu
restart
frames 1
expect shown Menu
tap Menu/HistoryButton
expect shown SoundHistory
expect shown SoundHistory/List/Content/SoundHistoryItem#0
expect text SoundHistory/List/Content/SoundHistoryItem#0/Label That's my spot on the sofa.
# The first press loads the recording and plays it; the next one pauses it.
tap SoundHistory/List/Content/SoundHistoryItem#0/PlayButton
wait 1
tap SoundHistory/List/Content/SoundHistoryItem#0/PlayButton
tap SoundHistory/BackButton
expect shown Menu
